// Writes the centre's click sound: a short, soft wooden tick as a mono
// 16-bit PCM wave file.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Writes the low byte first, as the wave format needs; 0x1234 is written as 34 12.
void Put16(std::vector<unsigned char> &out, std::uint16_t v)
{
    out.push_back(v & 0xff);
    out.push_back(v >> 8);
}

// Writes four bytes, low byte first.
void Put32(std::vector<unsigned char> &out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((v >> (8 * i)) & 0xff);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumivera-click OUT.wav\n");
        return 2;
    }
    const int rate = 11025;
    // At 11025 samples a second, 270 samples last 270 / 11025 ≈ 24.5 ms.
    const int samples = 270;  // about 25 ms
    std::vector<unsigned char> data;
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        // The decay factor at the last sample, t = 269/11025 ≈ 0.0244 s, is exp(-6.34) ≈ 0.0018,
        // so the tick fades almost to silence.
        const double envelope = std::exp(-t * 260.0);
        const double tone = 0.6 * std::sin(2 * M_PI * 1900.0 * t) + 0.4 * std::sin(2 * M_PI * 3100.0 * t);
        // The two sines' weights add up to 1, so the peak is at most 12000, inside the 16-bit
        // range. The cast through int16 keeps the two's-complement bits of negative samples.
        Put16(data, std::uint16_t(std::int16_t(std::lround(tone * envelope * 12000.0))));
    }
    std::vector<unsigned char> file;
    for (char c : {'R', 'I', 'F', 'F'})
        file.push_back(c);
    // The 36 counts the bytes after this field that precede the samples: "WAVE" (4), the fmt
    // header (8), the fmt body (16) and the data header (8).
    Put32(file, std::uint32_t(36 + data.size()));
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '})
        file.push_back(c);
    Put32(file, 16);
    Put16(file, 1);  // PCM
    Put16(file, 1);  // mono
    Put32(file, rate);
    // The byte rate is rate × 2 and the block size is 2, because each mono sample takes two bytes.
    Put32(file, rate * 2);
    Put16(file, 2);
    Put16(file, 16);
    for (char c : {'d', 'a', 't', 'a'})
        file.push_back(c);
    Put32(file, std::uint32_t(data.size()));
    file.insert(file.end(), data.begin(), data.end());
    std::FILE *out = std::fopen(argv[1], "wb");
    // A failed open or a short write ends the program with 1.
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size()) {
        std::fprintf(stderr, "lumivera-click: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fclose(out);
    return 0;
}
