// Fuzz target of the RTF reader: every input is read, written back and read again; the reader
// must never crash or hang, and what it read must survive the writer.
//   build/fuzz/fuzz/rtf_reader_fuzz -runs=3000000 /tmp/rtf-corpus fuzz/seeds/rtf
#include "editor/Rtf.h"

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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
