// The streams of the editor control: files load in blocks into a separate document that
// replaces the shown one only when the load succeeds or the user stops it, with progress and
// Escape; saving converts block by block into the document's encoding and replaces the file
// atomically.
#include "editor/ui/HSRichEdit.h"

#include "codepages/BlockCodec.h"
#include "codepages/CodePageConverter.h"
#include "editor/ui/DocumentLoader.h"
#include "encoding/DocumentCodec.h"
#include "platform/Platform.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstddef>

namespace tessaron::editor {

namespace {

constexpr int64_t kFullyKnownLimit = 999999;
constexpr int kPreviewBytes = 4090;
constexpr int kSaveBlock = 64 * 1024;
constexpr int kEscapePollMs = 40;
constexpr qsizetype kLoaderPiece = 1 << 20;

const char* const kInterruptedText = "Прервана загрузка текста!";
const char* const kPressAnyKeyText = "Далее нажмите на любую кнопку!";

bool isUnicodeKind(qint32 kind)
{
    return kind == encoding::KindUnicode || kind == encoding::KindUnicodeBom;
}

}  // namespace

encoding::EncodingEngine& HSRichEdit::encodingEngine() const
{
    return engine_ ? *engine_ : encoding::Encodings();
}

bool HSRichEdit::LoadFromFile(const QString& sFile, int eType)
{
    EventScope scope(this);
    const bool ok = loadFileStream(sFile, eType);
    progressType_ = 0;
    return ok;
}

bool HSRichEdit::SaveToFile(const QString& sFile, int eType)
{
    const bool ok = saveFileStream(sFile, eType);
    progressType_ = 0;
    return ok;
}

void HSRichEdit::reportProgress(int64_t amount, int64_t total)
{
    RaiseLoadStatus(std::min(amount, total), total);
}

// The code page the file's bytes are decoded with (1200: UTF-16LE).
int HSRichEdit::decodingCodePage() const
{
    const encoding::EncodingEngine& e = encodingEngine();
    const int row = e.CurrentEncoding;
    int cp = e.CurrentCodePage;
    if (row >= 0 && size_t(row) < e.EncodingTable.size()) {
        const qint32 kind = e.EncodingTable[size_t(row)].Kind;
        if (isUnicodeKind(kind))
            return 1200;
        cp = kind == encoding::KindRtf ? e.SystemAnsiCodePage : e.EncodingTable[size_t(row)].CodePage;
    }
    if (cp <= 0 || cp == encoding::kRtfCodePage || cp == encoding::kUnicodeCodePage)
        return e.SystemAnsiCodePage;
    if (cp == encoding::kUnicodeBomCodePage)
        return 1200;
    return cp;
}

bool HSRichEdit::loadFileStream(const QString& path, int eType)
{
    progressType_ = 1;
    lastStreamMessage_.clear();
    encoding::EncodingEngine& enc = encodingEngine();
    const bool rtf = (eType & 3) == SF_RTF;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        lastStreamMessage_ = file.errorString();
        return false;
    }
    const int64_t size = file.size();

    // A UTF-16 byte-order mark chooses the Unicode+BOM row and is not part of the text.
    if (!rtf && (bomSniffing_ || enc.CurrentEncoding == encoding::kUnicodeBomRow)) {
        const QByteArray two = file.peek(2);
        if (two.size() == 2 && static_cast<unsigned char>(two[0]) == 0xFF && static_cast<unsigned char>(two[1]) == 0xFE) {
            if (bomSniffing_)
                enc.setCurrentEncoding(encoding::kUnicodeBomRow);
            if (enc.CurrentEncoding == encoding::kUnicodeBomRow)
                file.read(2);
        }
    }

    enc.ChooseUndetectedEncoding();

    auto* keys = platform::services().keys;
    QElapsedTimer sincePoll;
    bool polledOnce = false;
    auto escapeHeld = [&]() {
        if (!keys)
            return false;
        if (polledOnce && sincePoll.isValid() && sincePoll.elapsed() < kEscapePollMs)
            return false;
        polledOnce = true;
        sincePoll.restart();
        return keys->escapePressed() || keys->isKeyDown(platform::vk::Escape);
    };
    const bool preview = owner_ && owner_->IsPreviewingFile();

    QByteArray block(blockSize_, Qt::Uninitialized);
    int64_t counter = 0;
    bool interrupted = false;
    bool first = true;
    reloadFlag_ = false;

    if (rtf) {
        QByteArray all;
        all.reserve(qsizetype(std::min<int64_t>(size, 1 << 30)));
        for (;;) {
            if (escapeHeld()) {
                interrupted = true;
                break;
            }
            const qint64 n = file.read(block.data(), block.size());
            if (n < 0) {
                lastStreamMessage_ = file.errorString();
                return false;
            }
            if (n == 0)
                break;
            all.append(block.constData(), n);
            counter += n;
            reportProgress(counter, size);
            if (preview && counter > kPreviewBytes)
                break;
        }
        const RtfReadResult r = readRtf(all, enc.SystemAnsiCodePage);
        if (!r.isRtf) {
            lastStreamMessage_ = QStringLiteral("Файл не является RTF-документом.");
            return false;
        }
        if (!r.complete && !interrupted && !preview)
            lastStreamMessage_ = QStringLiteral("RTF-документ оборван: показана часть, которую удалось прочитать.");
        const bool wasTextOnly = textOnly_;
        textOnly_ = false;
        loadRichDocument(r.document, true);
        textOnly_ = wasTextOnly;
    } else {
        // The first block decides the encoding when it is to be detected.
        const qint64 firstRead = file.read(block.data(), block.size());
        if (firstRead < 0) {
            lastStreamMessage_ = file.errorString();
            return false;
        }
        QByteArrayView firstBlock(block.constData(), firstRead);
        if (enc.CurrentEncoding == -1) {
            const int row = enc.DetectEncoding(firstBlock);
            enc.setCurrentEncoding(row);
            if (enc.NeedsConversion()) {
                reloadFlag_ = true;  // the caller loads the file again with the encoding fixed
                return true;
            }
        } else if (enc.CurrentEncoding == -2) {
            enc.CurrentEncoding = -1;  // keep CurrentCodePage
        }
        const int cp = decodingCodePage();
        utf8Bom_ = false;
        if (cp == 65001 && encoding::startsWithUtf8Mark(firstBlock)) {
            utf8Bom_ = true;
            firstBlock = firstBlock.sliced(3);
        }

        const int64_t estimate = cp == 65001 ? size : (cp == 1200 ? size * 3 / 2 : size * 2);
        // Plain text keeps no styles unless it will be wrapped or is small: wrapping measures
        // it in pieces that the styles mark (WrapLayout).
        const bool styles = !textOnly_ || viewMode_ != 0 || estimate <= kStyledPlainTextLimit;
        int options = styles ? SC_DOCUMENTOPTION_DEFAULT : SC_DOCUMENTOPTION_STYLES_NONE;
        if (estimate > (int64_t(1) << 31) - (int64_t(1) << 24))
            options |= SC_DOCUMENTOPTION_TEXT_LARGE;
        auto* loader = reinterpret_cast<DocumentLoader*>(
            sci(SCI_CREATELOADER, uintptr_t(std::max<int64_t>(estimate, 16) + 16), options));
        if (!loader) {
            lastStreamMessage_ = QStringLiteral("Недостаточно памяти для загрузки %1 байт.").arg(size);
            return false;
        }
        codepages::Transcoder transcoder(cp, 65001);
        LineEndReader lineEnds;
        QByteArray utf8, pending;
        pending.reserve(kLoaderPiece + blockSize_ * 4);
        bool failed = false;
        auto feed = [&](QByteArrayView bytes, bool last) {
            utf8.clear();
            transcoder.convert(bytes, last, utf8);
            lineEnds.convert(utf8, last, pending);
            if (lineEnds.longestLine() > kMaxLineBytes) {
                lastStreamMessage_ = QStringLiteral("В файле есть строка длиннее %1 МБ без перевода строки; "
                                                    "редактор не может показать такую строку.")
                                         .arg(kMaxLineBytes / (1024 * 1024));
                failed = true;
                return;
            }
            // Text goes to the component in large pieces: fewer calls, fewer copies.
            if ((pending.size() >= kLoaderPiece || last) && !pending.isEmpty()) {
                if (loader->AddData(pending.constData(), pending.size()) != SC_STATUS_OK) {
                    lastStreamMessage_ = QStringLiteral("Недостаточно памяти для загрузки %1 байт.").arg(size);
                    failed = true;
                }
                pending.clear();
            }
        };
        for (;;) {
            if (!first) {
                if (escapeHeld()) {
                    interrupted = true;
                    break;
                }
            } else if (escapeHeld()) {
                interrupted = true;
                break;
            }
            qint64 n;
            if (first) {
                n = firstRead;
                first = false;
                feed(firstBlock, false);
            } else {
                n = file.read(block.data(), block.size());
                if (n < 0) {
                    lastStreamMessage_ = file.errorString();
                    failed = true;
                    break;
                }
                if (n == 0)
                    break;
                feed(QByteArrayView(block.constData(), n), false);
            }
            if (failed)
                break;
            counter += n;
            reportProgress(counter, size);
            if (n == 0 || (preview && counter > kPreviewBytes))
                break;
        }
        if (!failed)
            feed(QByteArrayView(), true);
        if (failed) {
            loader->Release();
            return false;
        }
        void* doc = loader->ConvertToDocument();
        installDocument(doc, !textOnly_);
        if (!textOnly_)
            applyDefaultFormat(defaultFormat_);
        const LineEndKind kind = lineEnds.firstKind();
        lineEnds_ = kind == LineEndKind::None ? LineEndKind::Lf : kind;
        mixedLineEnds_ = lineEnds.mixed();
        undefinedBytes_ = transcoder.undefinedBytes();
        sci(SCI_SETSEL, 0, 0);
        EmptyUndoBuffer();
        SetModified(false);
    }

    cachedLength_ = size;
    streamTotal_ = size;
    if (size > kFullyKnownLimit) {
        isLoadAllText_ = false;
    } else {
        isLoadAllText_ = true;
        autoUrlDetect_ = !(owner_ && owner_->NoLinkDetection());
        if (autoUrlDetect_)
            detectAllLinks();
    }
    loadedFile_ = path;
    incompleteLoad_ = interrupted || (preview && counter < size);
    incompleteFile_ = incompleteLoad_ ? QFileInfo(path).absoluteFilePath() : QString();
    if (interrupted) {
        if (auto* dialogs = platform::services().dialogs)
            dialogs->messageBox(QStringLiteral("Tessaron"),
                                QString::fromUtf8(kInterruptedText) + QStringLiteral("\n\n") + QString::fromUtf8(kPressAnyKeyText),
                                platform::MessageIcon::Question, platform::MessageButtons::YesNo,
                                platform::MessageAnswer::Yes);
        if (owner_)
            owner_->SetFocusCurAll();
    }
    return true;
}

// The text between two buffer bytes in the document's encoding, with the file's line ends.
QByteArray HSRichEdit::encodeText(int64_t startByte, int64_t endByte, bool forFile, bool* ok)
{
    *ok = true;
    encoding::EncodingEngine& enc = encodingEngine();
    const int row = enc.CurrentEncoding;
    const qint32 kind = row >= 0 && size_t(row) < enc.EncodingTable.size() ? enc.EncodingTable[size_t(row)].Kind : -1;
    const int cp = decodingCodePage();
    LineEndKind breaks = forFile ? lineEnds_ : LineEndKind::CrLf;
    if (forFile && kind == encoding::KindMac)
        breaks = LineEndKind::Cr;

    QByteArray out;
    out.reserve(qsizetype(std::min<int64_t>((endByte - startByte) * (cp == 1200 ? 2 : 1) + 16, int64_t(1) << 30)));
    if (forFile && kind == encoding::KindUnicodeBom)
        out.append("\xFF\xFE", 2);
    if (forFile && utf8Bom_ && cp == 65001)
        out.append("\xEF\xBB\xBF", 3);
    codepages::Transcoder transcoder(65001, cp);
    QByteArray withBreaks;
    int64_t p = startByte;
    const int64_t total = endByte - startByte;
    while (p < endByte) {
        int64_t e = std::min<int64_t>(p + kSaveBlock, endByte);
        // Blocks end on a character border: a surrogate pair is one UTF-8 sequence.
        const int64_t reach = std::min<int64_t>(e + 3, endByte);
        const char* base = reinterpret_cast<const char*>(sci(SCI_GETRANGEPOINTER, uintptr_t(p), intptr_t(reach - p)));
        while (e < reach && (static_cast<unsigned char>(base[e - p]) & 0xC0) == 0x80)
            ++e;
        withBreaks.clear();
        writeLineEnds(QByteArrayView(base, e - p), breaks, withBreaks);
        transcoder.convert(withBreaks, false, out);
        p = e;
        if (forFile)
            reportProgress(p - startByte, total);
    }
    transcoder.convert(QByteArrayView(), true, out);
    unencodable_ = transcoder.unencodable();
    return out;
}

bool HSRichEdit::saveFileStream(const QString& path, int eType)
{
    progressType_ = 2;
    lastStreamMessage_.clear();
    // A text whose load was stopped holds only part of its file: saving it over that file
    // would cut the file, so ask first.
    const QString target = QFileInfo(path).absoluteFilePath();
    if (incompleteLoad_ && target == incompleteFile_) {
        auto* dialogs = platform::services().dialogs;
        const QString question = QString::fromUtf8(
            "Текст загружен не полностью: загрузка была прервана.\n"
            "Сохранить только загруженную часть поверх файла?\n\n%1").arg(path);
        if (!dialogs || dialogs->messageBox(QStringLiteral("Tessaron"), question, platform::MessageIcon::Question,
                                            platform::MessageButtons::YesNo, platform::MessageAnswer::No)
                            != platform::MessageAnswer::Yes) {
            lastStreamMessage_ = QStringLiteral("Файл не сохранен: его текст загружен не полностью.");
            return false;
        }
    }
    encoding::EncodingEngine& enc = encodingEngine();
    const bool rtf = (eType & 3) == SF_RTF || enc.CurrentEncoding == encoding::kRtfRow;
    QByteArray out;
    const bool selectionOnly = eType & SFF_SELECTION;
    const long from = selectionOnly ? sci(SCI_GETSELECTIONSTART) : 0;
    const long to = selectionOnly ? sci(SCI_GETSELECTIONEND) : sci(SCI_GETLENGTH);
    if (rtf) {
        out = writeRtf(richDocument(positionFromByte(from), selectionOnly ? positionFromByte(to) : -1), enc.SystemAnsiCodePage);
        reportProgress(to - from, to - from);
    } else {
        bool ok = true;
        out = encodeText(from, to, true, &ok);
    }
    auto* files = platform::services().files;
    const Status st = files ? files->writeAtomic(path, out) : Status::failure(QStringLiteral("No file system."));
    if (!st) {
        lastStreamMessage_ = st.message;
        return false;
    }
    if (target == incompleteFile_) {
        incompleteLoad_ = false;
        incompleteFile_.clear();
    }
    loadedFile_ = path;
    return true;
}

int64_t HSRichEdit::UnencodableInDocumentEncoding()
{
    const int cp = decodingCodePage();
    if (cp == 65001 || cp == 1200 || cp == 65000)
        return 0;
    codepages::Transcoder transcoder(65001, cp);
    QByteArray sink;
    const long length = sci(SCI_GETLENGTH);
    for (long p = 0; p < length;) {
        long e = std::min<long>(p + kSaveBlock, length);
        const long reach = std::min<long>(e + 3, length);
        const char* base = reinterpret_cast<const char*>(sci(SCI_GETRANGEPOINTER, uintptr_t(p), reach - p));
        while (e < reach && (static_cast<unsigned char>(base[e - p]) & 0xC0) == 0x80)
            ++e;
        sink.clear();
        transcoder.convert(QByteArrayView(base, e - p), false, sink);
        p = e;
    }
    sink.clear();
    transcoder.convert(QByteArrayView(), true, sink);
    return transcoder.unencodable();
}

QByteArray HSRichEdit::SelTextInDocumentEncoding()
{
    const long a = sci(SCI_GETSELECTIONSTART), b = sci(SCI_GETSELECTIONEND);
    if (a == b)
        return {};
    bool ok = true;
    const QByteArray bytes = encodeText(a, b, false, &ok);
    return bytes;
}

}  // namespace tessaron::editor
