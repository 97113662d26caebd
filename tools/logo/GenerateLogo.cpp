// Draws the About box's logo and writes it to standard output as an 8-bit Windows bitmap:
// 132 x 65 pixels, 256 colours. A dark backdrop with tracker-pattern stripes, the name in a
// blocky 5 x 7 face, and a decaying waveform underneath.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kWidth = 132;
constexpr int kHeight = 65;
// Bitmap rows are rounded up to a multiple of four bytes; 132 already is one, so no padding
// results at this width.
constexpr int kRowBytes = (kWidth + 3) & ~3;

// Palette bands: the backdrop's gradient, the waveform's amber, the lettering's greys.
constexpr int kBackdropFirst = 0;
// The three bands must stay adjacent and add up to 256: 0 to 127, 128 to 191, 192 to 255. Drawing
// code picks a colour by adding a shade to the band's first index, so a shade beyond its count
// would land in the next band.
constexpr int kBackdropCount = 128;
constexpr int kAmberFirst = 128;
constexpr int kAmberCount = 64;
constexpr int kGreyFirst = 192;
constexpr int kGreyCount = 64;

struct Rgb
{
    uint8_t r, g, b;
};

// Dividing by steps - 1 makes the last step hit the end value exactly: step 127 of 128 from 8 to
// 22 gives 22, and step 64 gives 8 + 896 / 127 = 15. Needs at least two steps.
uint8_t lerp(int from, int to, int step, int steps)
{
    return static_cast<uint8_t>(from + (to - from) * step / (steps - 1));
}

std::vector<Rgb> makePalette()
{
    std::vector<Rgb> palette(256);
    for (int i = 0; i < kBackdropCount; ++i)
        palette[kBackdropFirst + i] = {lerp(8, 22, i, kBackdropCount), lerp(14, 70, i, kBackdropCount),
                                       lerp(24, 92, i, kBackdropCount)};
    for (int i = 0; i < kAmberCount; ++i)
        palette[kAmberFirst + i] = {lerp(90, 255, i, kAmberCount), lerp(40, 196, i, kAmberCount),
                                    lerp(8, 64, i, kAmberCount)};
    for (int i = 0; i < kGreyCount; ++i)
        palette[kGreyFirst + i] = {lerp(60, 250, i, kGreyCount), lerp(66, 250, i, kGreyCount),
                                   lerp(72, 246, i, kGreyCount)};
    return palette;
}

// Rows top to bottom; bit 4 is the leftmost column.
struct Glyph
{
    char letter;
    uint8_t rows[7];
};

const Glyph kGlyphs[] = {
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
};

// Null for a letter without a glyph; drawName then leaves a gap of one letter's width.
const Glyph *glyphFor(char letter)
{
    for (const Glyph &glyph : kGlyphs)
        if (glyph.letter == letter)
            return &glyph;
    return nullptr;
}

class Canvas
{
public:
    Canvas() : m_pixels(kWidth * kHeight, 0) {}

    // Pixels outside the canvas are dropped, so shapes may run over its edge.
    void set(int x, int y, int index)
    {
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight)
            m_pixels[y * kWidth + x] = static_cast<uint8_t>(index);
    }
    // Unlike set, this does not check its coordinates; the caller must keep them inside the
    // canvas.
    uint8_t at(int x, int y) const { return m_pixels[y * kWidth + x]; }

private:
    std::vector<uint8_t> m_pixels;
};

void drawBackdrop(Canvas &canvas)
{
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            // Lightest at the top, shade 127, down to 0 in the bottom row. In the top row the
            // stripes below darken it to 95 or 111. Multiples of 16 are also multiples of 4, so
            // the beat stripe has to be tested first.
            int shade = (kHeight - 1 - y) * (kBackdropCount - 1) / (kHeight - 1);
            // Every fourth column is a faint pattern stripe, every sixteenth a beat stripe.
            if (x % 16 == 0)
                shade = shade * 3 / 4;
            else if (x % 4 == 0)
                shade = shade * 7 / 8;
            canvas.set(x, y, kBackdropFirst + shade);
        }
}

void drawWave(Canvas &canvas)
{
    const double pi = 3.14159265358979323846;
    const double centre = 47.0;
    int previous = static_cast<int>(centre);
    for (int x = 0; x < kWidth; ++x)
    {
        // The envelope shrinks both the swing and the brightness: from 1 at the left edge to about
        // 0.15 at the right, where the shade has dropped from 63 to 28.
        double envelope = std::exp(-x / 70.0);
        double y = centre - 13.0 * envelope * std::sin(x * 2.0 * pi / 22.0);
        int brightness = static_cast<int>((kAmberCount - 1) * (0.35 + 0.65 * envelope));
        // Rows count downwards, so a smaller value is higher on the screen.
        int top = static_cast<int>(std::lround(y));
        // Steep slopes are joined up to the previous column so the trace stays unbroken.
        int from = top < previous ? top : previous + (previous < top);
        // The span leaves out the previous column's own row. Going from row 47 up to 43 fills 43
        // to 46; going down from 40 to 43 fills 41 to 43. With equal rows it is a single pixel.
        int to = top < previous ? previous - 1 : top;
        for (int yy = from; yy <= to; ++yy)
            canvas.set(x, yy, kAmberFirst + brightness);
        canvas.set(x, top, kAmberFirst + brightness);
        canvas.set(x, top + 1, kAmberFirst + brightness / 2);
        previous = top;
    }
}

// Paints each set bit as a square of scale by scale pixels. Cells go left to right and top to
// bottom, so a lit cell diagonally below right is painted later and covers the shadow pixel;
// shadows survive only where that cell is empty.
void drawLetter(Canvas &canvas, const Glyph &glyph, int left, int top, int scale)
{
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 5; ++column)
        {
            if (!(glyph.rows[row] & (0x10 >> column)))
                continue;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                {
                    // The grey darkens by two shades per pixel row. At scale 2 the 14 rows run
                    // from 63 to 37; a scale above 4 would push the shade below zero and out of
                    // the grey band.
                    int shade = kGreyCount - 1 - (row * scale + dy) * 2;
                    canvas.set(left + column * scale + dx, top + row * scale + dy, kGreyFirst + shade);
                }
            // A drop shadow one pixel down and right keeps the letters clear of the stripes.
            canvas.set(left + column * scale + scale, top + row * scale + scale, kBackdropFirst);
        }
}

void drawName(Canvas &canvas, const char *name)
{
    const int scale = 2;
    // Five columns for the letter and one for the gap.
    const int advance = 6 * scale;
    int count = 0;
    while (name[count])
        ++count;
    // The last letter needs no gap after it. Seven letters take 7 * 12 - 2 = 82 pixels, so the
    // name starts at column (132 - 82) / 2 = 25.
    int left = (kWidth - (count * advance - scale)) / 2;
    for (int i = 0; i < count; ++i)
        if (const Glyph *glyph = glyphFor(name[i]))
            drawLetter(canvas, *glyph, left + i * advance, 8, scale);
}

void put16(std::vector<uint8_t> &out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t> &out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Lays out file header, info header, palette and pixels in that order. The sizes assume exactly
// 256 palette entries: 1078 bytes come before the pixels and 8580 bytes of pixels follow, 9658 in
// total.
std::vector<uint8_t> encodeBitmap(const Canvas &canvas, const std::vector<Rgb> &palette)
{
    const uint32_t headers = 14 + 40 + 4 * 256;
    const uint32_t imageBytes = kRowBytes * kHeight;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, headers + imageBytes);
    put32(out, 0);
    // Offset from the start of the file to the first pixel, just past the palette.
    put32(out, headers);
    put32(out, 40);
    put32(out, kWidth);
    // A positive height declares the rows as bottom-up, which the pixel loop at the end must
    // match.
    put32(out, kHeight);
    put16(out, 1);
    put16(out, 8);
    put32(out, 0);
    put32(out, imageBytes);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 256);
    put32(out, 0);
    for (const Rgb &colour : palette)
    {
        // Palette entries are stored blue first, with a fourth byte that is reserved and zero.
        out.push_back(colour.b);
        out.push_back(colour.g);
        out.push_back(colour.r);
        out.push_back(0);
    }
    // Bottom-up rows, each padded to four bytes.
    for (int y = kHeight - 1; y >= 0; --y)
        for (int x = 0; x < kRowBytes; ++x)
            out.push_back(x < kWidth ? canvas.at(x, y) : 0);
    return out;
}
} // namespace

// Later layers overwrite earlier ones, so the backdrop, which fills the whole canvas, has to be
// drawn first. A short write gives exit status 1.
int main()
{
    Canvas canvas;
    drawBackdrop(canvas);
    drawWave(canvas);
    drawName(canvas, "QUARNEL");
    std::vector<uint8_t> bitmap = encodeBitmap(canvas, makePalette());
    return std::fwrite(bitmap.data(), 1, bitmap.size(), stdout) == bitmap.size() ? 0 : 1;
}
