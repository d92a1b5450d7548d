# Sourced by the scripts that run the Windows build under Wine: one Wine prefix in the
# build tree (made on first use, some seconds), one wineserver for the whole script,
# ended with it. Wine's own services start here, not during a test, so that none of
# them keeps a test's output pipe open.
export WINEPREFIX="$PWD/build-windows/wine-prefix"
# No debugging chatter, no offer to install .NET or a web engine into the prefix.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k' EXIT
trap 'exit 130' INT TERM
# The dialogs of dormex.exe and velkan.exe are created and driven in the tests' own
# processes: Wine's display-less driver gives them windows without a screen. Wine's
# desktop takes its driver when it starts, so a prefix that lacks the setting gets it
# first, and its services start anew with it.
if ! grep -q '^"Graphics"="null"' "$WINEPREFIX/user.reg" 2>/dev/null; then
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  wineserver -k
  wineserver -w
  wineserver -p
fi
wine wineboot >/dev/null 2>&1
