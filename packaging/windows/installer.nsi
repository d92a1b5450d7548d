; The Windows installer: tolvik.exe, dormex.exe and velkan.exe with their DLLs, the
; help page, the examples and the licence texts, Start-menu entries DORMEX and
; VELKAN, and an uninstaller Windows lists under installed apps. An administrator
; installs for everyone under Program Files; anyone else for themselves under
; %LOCALAPPDATA%\Programs. /S installs and uninstalls without a question.
;
; make_package.py --installer runs makensis with:
;   VERSION  the version          STAGE  the folder staged for the zip
;   FILES    the generated list of files (macros InstallFiles, UninstallFiles)
;   SIZE_KB  their size for the list of installed apps; ICON  the program icon
;   OUTFILE  build-windows/tolvik-VERSION-setup.exe
; A 64-bit installer for 64-bit programs: it sees the real Program Files and
; registry, and runs where 32-bit Windows programs may not (a Wine without its
; 32-bit half).
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\tolvik"

Name "tolvik ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\tolvik"
RequestExecutionLevel highest
BrandingText "tolvik ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "tolvik"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "tolvik ${VERSION} installer"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "See the licence texts installed with the program"

Function .onInit
  SetRegView 64
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\tolvik"
  ${EndIf}
FunctionEnd

Section "tolvik"
  SetOutPath "$INSTDIR"
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\DORMEX.lnk" "$INSTDIR\dormex.exe" "" "$INSTDIR\dormex.exe" 0 \
    SW_SHOWNORMAL "" "Firmware download through the I2C dongle"
  CreateShortCut "$SMPROGRAMS\VELKAN.lnk" "$INSTDIR\velkan.exe" "" "$INSTDIR\velkan.exe" 0 \
    SW_SHOWNORMAL "" "Firmware download through the LIN dongle"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "tolvik ${VERSION} (DORMEX, VELKAN)"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "tolvik"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\dormex.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Function un.onInit
  SetRegView 64
  ; Installed for everyone when the machine's list names this folder.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; Only what was installed: a folder the user chose may hold files of their own.
  !insertmacro UninstallFiles
  Delete "$SMPROGRAMS\DORMEX.lnk"
  Delete "$SMPROGRAMS\VELKAN.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
