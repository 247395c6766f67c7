// Our RTF reader and writer for what a rich-edit control produces and reads: font table with
// charsets, colour table, bold/italic/underline/strike, sizes, colours, paragraphs and their
// alignment, \uN with \ucN, \'hh in the font's code page, links as HYPERLINK fields.
// Called by the editor control (its memory streams and formats) and the document's file loader
// and saver (documents/TextFile); no widgets, fuzzed by fuzz/rtf_reader_fuzz.
#pragma once

#include "editor/CharFormat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <vector>

namespace tessaron::editor {

enum class ParagraphAlignment { Left, Right, Center, Justify };

struct FormatRun {
    int64_t start = 0;   // in text units (UTF-16), paragraph break = one '\n'
    int64_t length = 0;
    CharFormat format;
};

struct RtfDocument {
    QString text;                          // paragraph breaks are '\n'
    std::vector<FormatRun> runs;           // cover the text in order, adjacent runs differ
    std::vector<ParagraphAlignment> alignments;  // one per paragraph (empty = all left)
    CharFormat defaultFormat;
};

struct RtfReadResult {
    RtfDocument document;
    bool isRtf = false;       // the input starts with "{\rtf"
    bool complete = true;     // every group was closed; false for a cut-off text
    int64_t skippedWords = 0; // unknown control words met (skipped)
};

// Reads RTF. `fallbackCodePage` decodes \'hh where neither \ansicpg nor a font charset says
// (the system ANSI code page). Never fails: unknown words are skipped, a cut-off text yields what
// was read with complete = false, a text that is not RTF yields isRtf = false and no text.
RtfReadResult readRtf(QByteArrayView rtf, int fallbackCodePage = 1252);

// Whether bytes look like RTF ("{\rtf" after optional blanks).
bool looksLikeRtf(QByteArrayView bytes);

// Writes RTF; `codePage` is the \ansicpg of the header and the code page of \'hh for runs
// whose font charset names none. Characters outside a run's code page are written as \uN.
QByteArray writeRtf(const RtfDocument& document, int codePage = 1251);

// A document of one plain text in one format.
RtfDocument plainDocument(const QString& text, const CharFormat& format);

// Appends text with a format to a document, merging with the last run when the format is equal.
void appendRun(RtfDocument& document, const QString& text, const CharFormat& format);

}  // namespace tessaron::editor
