/*
 * Reads the colours of a part of the screen by capturing it to a temporary bitmap file and loading
 * that file's pixels into memory. capture must succeed before at gives colours; at takes screen
 * coordinates and turns them into a place in the stored rows. After a failed capture the pixels
 * are empty, so at answers CLR_INVALID.
 */
#include "ScreenPixels.h"

#include "ScreenCapture.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;

// Goes from the highest byte down, so the bytes 18 00 in hexadecimal give 24. It does not check
// the length; the caller must.
uint32_t readLittle(const std::vector<unsigned char> &bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + static_cast<size_t>(i)];
    return value;
}

std::string capturePath()
{
    char folder[MAX_PATH] = {};
    GetTempPathA(sizeof(folder), folder);
    // The process id keeps test programs running at the same time from sharing a file.
    return std::string(folder) + "quarnel-pixels-" + std::to_string(GetCurrentProcessId()) + ".bmp";
}
} // namespace

bool ScreenPixels::capture(const RECT &screenRect)
{
    m_pixels.clear();
    std::string path = capturePath();
    bool captured = captureScreenRect(screenRect, path) && read(path.c_str());
    DeleteFileA(path.c_str());
    m_rect = screenRect;
    return captured;
}

// A 24-bit bitmap file as the capture writes it.
bool ScreenPixels::read(const char *path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The size is tested first, because the header reads after it rely on those 54 bytes.
    if (bytes.size() < kFileHeader + kInfoHeader || bytes[0] != 'B' || bytes[1] != 'M' ||
        readLittle(bytes, 28, 2) != 24 || readLittle(bytes, 30, 4) != BI_RGB)
        return false;
    uint32_t offset = readLittle(bytes, 10, 4);
    m_width = static_cast<int32_t>(readLittle(bytes, 18, 4));
    int32_t height = static_cast<int32_t>(readLittle(bytes, 22, 4));
    // A negative height marks a bitmap stored from the top row down.
    m_bTopDown = height < 0;
    m_height = m_bTopDown ? -height : height;
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and occupy 16.
    m_rowBytes = (static_cast<DWORD>(m_width) * 3 + 3) & ~3u;
    size_t size = static_cast<size_t>(m_rowBytes) * static_cast<size_t>(m_height);
    // The offset is compared before it is subtracted, as the unsigned difference would otherwise
    // wrap round.
    if (m_width <= 0 || offset > bytes.size() || bytes.size() - offset < size)
        return false;
    m_pixels.assign(bytes.begin() + offset, bytes.begin() + offset + static_cast<std::ptrdiff_t>(size));
    return true;
}

COLORREF ScreenPixels::at(POINT screenPoint) const
{
    LONG x = screenPoint.x - m_rect.left;
    LONG y = screenPoint.y - m_rect.top;
    if (m_pixels.empty() || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return CLR_INVALID;
    // In a bottom-up bitmap of 10 rows, the top line of the screen is row 9.
    LONG row = m_bTopDown ? y : m_height - 1 - y;
    const unsigned char *pixel = &m_pixels[static_cast<size_t>(row) * m_rowBytes + static_cast<size_t>(x) * 3];
    // The file stores blue, green, red, so the order is reversed for RGB.
    return RGB(pixel[2], pixel[1], pixel[0]);
}
