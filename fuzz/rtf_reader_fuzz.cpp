// Fuzz target of the RTF reader. Built with libFuzzer when the compiler offers it; otherwise a
// plain driver mutates the seed files itself: rtf_reader_fuzz [iterations] [seed files...].
// Every input is read, written back and read again; the reader must never crash or hang.
#include "editor/Rtf.h"

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace tessaron::editor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    const RtfReadResult r = readRtf(input, 1251);
    if (r.isRtf) {
        // What was read can always be written, and the written text reads back to the same text.
        const QByteArray again = writeRtf(r.document, 1251);
        const RtfReadResult back = readRtf(again, 1251);
        if (!back.complete || back.document.text != r.document.text) {
            std::fprintf(stderr, "writer/reader mismatch\n");
            std::abort();
        }
    }
    return 0;
}

#ifndef TESSARON_LIBFUZZER
namespace {

const char* const kTokens[] = {
    "{", "}", "\\", "\\'", "\\'e0", "\\u", "\\u-4064?", "\\uc2 ", "\\par ", "\\line ", "\\tab ", "\\b ", "\\b0 ",
    "\\i ", "\\ul ", "\\strike ", "\\fs24 ", "\\f1 ", "\\cf1 ", "\\highlight2 ", "\\*", "{\\*\\unknown x}",
    "{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1\\fcharset0 X;}}", "{\\colortbl ;\\red255\\green0\\blue0;}",
    "{\\field{\\*\\fldinst{HYPERLINK \"u\"}}{\\fldrslt{t}}}", "\\bin5 ", "\\pard\\qc ", "\\plain ",
    "\\ansicpg866 ", "\\deff1 ", "-", "99999999999", "\xff", "\r\n", "\\~", "\\-", "{\\pict\\bin3 abc}",
};

std::string mutate(std::string s, std::mt19937_64& rng)
{
    const int steps = 1 + int(rng() % 8);
    for (int i = 0; i < steps; ++i) {
        const size_t pos = s.empty() ? 0 : size_t(rng() % (s.size() + 1));
        switch (rng() % 6) {
        case 0:  // insert a token
            s.insert(pos, kTokens[rng() % (sizeof kTokens / sizeof *kTokens)]);
            break;
        case 1:  // delete a stretch
            if (!s.empty()) s.erase(std::min(pos, s.size() - 1), size_t(rng() % 16) + 1);
            break;
        case 2:  // flip a byte
            if (!s.empty()) s[std::min(pos, s.size() - 1)] ^= char(1 << (rng() % 8));
            break;
        case 3:  // random byte
            s.insert(pos, 1, char(rng() & 0xFF));
            break;
        case 4:  // duplicate a stretch
            if (!s.empty()) {
                const size_t from = size_t(rng() % s.size());
                s.insert(pos, s.substr(from, size_t(rng() % 64)));
            }
            break;
        default:  // cut the end
            if (!s.empty()) s.resize(size_t(rng() % s.size()));
            break;
        }
        if (s.size() > 16384)
            s.resize(16384);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    const long iterations = argc > 1 ? std::atol(argv[1]) : 100000;
    std::vector<std::string> seeds;
    for (int i = 2; i < argc; ++i) {
        QFile f(QString::fromLocal8Bit(argv[i]));
        if (f.open(QIODevice::ReadOnly))
            seeds.push_back(f.readAll().toStdString());
    }
    if (seeds.empty())
        seeds.push_back("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'cf\\'f0\\b x\\b0\\par}");
    std::mt19937_64 rng(12345);
    std::vector<std::string> corpus = seeds;
    for (long n = 0; n < iterations; ++n) {
        std::string input = mutate(corpus[size_t(rng() % corpus.size())], rng);
        if (rng() % 4 == 0)
            input = "{\\rtf1" + input;
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
        if (corpus.size() < 4096 && rng() % 64 == 0)
            corpus.push_back(std::move(input));
        if ((n + 1) % 500000 == 0)
            std::fprintf(stderr, "%ld inputs\n", n + 1);
    }
    std::printf("%ld inputs read without a fault\n", iterations);
    return 0;
}
#endif
