/*
 * Captures a window's screen rectangle into a memory bitmap, reads it back as bottom-up 24-bit
 * rows and writes them after a BMP file header and an info header.
 */
#include "win32/WindowPicture.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/Utf8Path.h"

namespace tolvik {
namespace {

constexpr WORD kBitsPerPixel = 24;
constexpr WORD kBitmapSignature = 0x4D42;  // "BM"

// A row of a BMP file is padded to a multiple of four bytes.
size_t RowBytes(int width) { return ((static_cast<size_t>(width) * 3) + 3) & ~size_t{3}; }

}  // namespace

bool SaveWindowPicture(HWND window, const std::string& path) {
  RECT place{};
  if (!GetWindowRect(window, &place)) return false;
  const int width = place.right - place.left;
  const int height = place.bottom - place.top;
  // A zero or negative size yields false before any GDI object is made.
  if (width <= 0 || height <= 0) return false;

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  // Copies from the screen, so whatever covers the window is captured too; CAPTUREBLT includes
  // layered windows.
  BitBlt(memory, 0, 0, width, height, screen, place.left, place.top, SRCCOPY | CAPTUREBLT);
  // The bitmap is deselected first, as GetDIBits needs it out of any device context.
  SelectObject(memory, previous);

  BITMAPINFOHEADER info{};
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;  // bottom-up, as the file keeps its rows
  info.biPlanes = 1;
  info.biBitCount = kBitsPerPixel;
  info.biCompression = BI_RGB;
  // Rows are padded to four bytes: width 101 takes 303 bytes, stored as 304.
  std::vector<char> pixels(RowBytes(width) * static_cast<size_t>(height));
  const int rows = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                             reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  // The GDI objects are freed before this check, so both paths release them.
  if (rows != height) return false;

  BITMAPFILEHEADER header{};
  header.bfType = kBitmapSignature;
  // 14 plus 40 bytes: the pixels follow the two headers directly.
  header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  header.bfSize = header.bfOffBits + static_cast<DWORD>(pixels.size());
  info.biSizeImage = static_cast<DWORD>(pixels.size());
  std::ofstream file(PathFromUtf8(path), std::ios::binary);
  file.write(reinterpret_cast<const char*>(&header), sizeof(header));
  file.write(reinterpret_cast<const char*>(&info), sizeof(info));
  file.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  // False when any write failed, as the stream's failbit stays set.
  return static_cast<bool>(file.flush());
}

}  // namespace tolvik
