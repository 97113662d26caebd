// Pictures of the editor for people to look at, beside the build's programs.
#include "EditorTestSupport.h"

#include "TestPaths.h"

#include <cstdio>

namespace
{
std::string screenshotFolder()
{
    std::string folder = binaryFolder() + "\\..\\screenshots";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

bool writeBitmapFile(const std::string &path, const BITMAPINFOHEADER &header, const void *pixels)
{
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = file.bfOffBits + header.biSizeImage;
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    bool written = std::fwrite(&file, sizeof(file), 1, out) == 1 && std::fwrite(&header, sizeof(header), 1, out) == 1 &&
                   std::fwrite(pixels, header.biSizeImage, 1, out) == 1;
    return std::fclose(out) == 0 && written;
}
} // namespace

bool writeScreenshot(HWND window, const char *name)
{
    RECT client = {};
    GetClientRect(window, &client);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    pumpMessages();
    BITMAPINFO info = {};
    BITMAPINFOHEADER &header = info.bmiHeader;
    header.biSize = sizeof(header);
    header.biWidth = client.right;
    header.biHeight = client.bottom;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(client.right * client.bottom * 4);
    void *pixels = nullptr;
    HDC windowDc = GetDC(window);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    bool copied = false;
    if (bitmap && memoryDc)
    {
        HGDIOBJ old = SelectObject(memoryDc, bitmap);
        copied = BitBlt(memoryDc, 0, 0, client.right, client.bottom, windowDc, 0, 0, SRCCOPY) != 0;
        GdiFlush();
        SelectObject(memoryDc, old);
    }
    bool written = copied && writeBitmapFile(screenshotFolder() + "\\" + name + ".bmp", header, pixels);
    if (bitmap)
        DeleteObject(bitmap);
    if (memoryDc)
        DeleteDC(memoryDc);
    ReleaseDC(window, windowDc);
    return written;
}
