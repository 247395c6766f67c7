// tessaron-recode: detects the encoding of files and converts between the code pages of the
// encoding table, for scripts and measurements. Runs on the same library as the editor.
#include "codepages/BlockCodec.h"
#include "codepages/CodePageConverter.h"
#include "encoding/DocumentCodec.h"
#include "encoding/EncodingEngine.h"
#include "encoding/GarbleRepair.h"
#include "encoding/Locales.h"
#include "platform/AtomicFile.h"
#include "platform/RealServices.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

#include <unicode/ucnv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace tessaron;
using namespace tessaron::encoding;
using namespace tessaron::codepages;

namespace {

// Convert reads its input in blocks of this many bytes (1,048,576). A block shorter than this
// marks the end of the input.
constexpr qsizetype kBlockSize = 1 << 20;

// Every error and warning goes through here as one prefixed line on standard error, in the local
// 8-bit encoding. Warnings use it too, so a message here does not by itself mean a non-zero exit.
void fail(const QString& message)
{
    std::fprintf(stderr, "tessaron-recode: %s\n", message.toLocal8Bit().constData());
}

int usage(FILE* to)
{
    std::fputs("Usage: tessaron-recode detect [--group LOCALE] [--multicode FILE] FILE...\n"
               "       tessaron-recode convert -f FROM -t TO [-o OUT] [--group LOCALE] [--multicode FILE] [FILE]\n"
               "       tessaron-recode fix [--group LOCALE] [-f FROM] [-t TO] [-o OUT] [FILE]\n"
               "fix repairs garbled text (UTF-8 read as CP1251 and the like): it writes the repaired text\n"
               "(UTF-8 unless -t) and prints the readings it undid, or \"clean\", on standard error.\n"
               "Code pages are Windows numbers (1251, 866, 20866, 65001, 1200 for UTF-16LE) or names\n"
               "(KOI8-R, UTF-8, windows-1251, the labels of MultiCode.ini); -f auto detects.\n",
               to);
    // Misuse prints to standard error and exits with 1. --help prints to standard output and exits
    // with 0.
    return to == stderr ? 1 : 0;
}

// Reads up to `size` bytes (fewer only at the end of the input).
qsizetype readFully(int fd, char* buffer, qsizetype size, int* error)
{
    // Reads that return early, such as pipe reads, are repeated until `size` bytes arrive. On an
    // error the count already read is discarded: -1 is returned and errno goes into *error.
    qsizetype total = 0;
    while (total < size) {
        const ssize_t got = ::read(fd, buffer + total, size_t(size - total));
        if (got < 0) {
            // A read interrupted by a signal is retried rather than reported.
            if (errno == EINTR)
                continue;
            *error = errno;
            return -1;
        }
        // Zero means end of input. Callers treat a total below `size` as the last block.
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

// Filled by main from the command line. An empty string means the option was not given, and
// `files` keeps the order of the plain arguments.
struct Options {
    QString group;
    QString multiCode;
    QString from;
    QString to;
    QString output;
    QStringList files;
};

// Sets up the engine for the group asked for (or the system locale's).
bool prepareEngine(EncodingEngine& engine, const Options& options)
{
    // A --multicode path must exist. Without one, the file is searched for, and an empty result
    // leaves the engine without MultiCode.ini and without model folders.
    QString multiCodePath = options.multiCode;
    if (multiCodePath.isEmpty()) {
        multiCodePath = findMultiCodeFile();
    } else if (!QFileInfo(multiCodePath).isFile()) {
        fail(QStringLiteral("cannot read '%1': no such file").arg(multiCodePath));
        return false;
    }
    if (!multiCodePath.isEmpty()) {
        auto loaded = loadMultiCode(multiCodePath);
        if (!loaded) {
            fail(loaded.status.message);
            return false;
        }
        engine.setMultiCode(loaded.value);
        // Model folders are searched with the MultiCode.ini folder first, then the data folders,
        // but only when a folder service is installed.
        QStringList folders{QFileInfo(multiCodePath).absolutePath()};
        if (auto* f = platform::services().folders)
            folders += f->dataFolders();
        engine.setModelFolders(folders);
    }
    // Zero stands for "no --group". BuildBaseTable then gets an empty string, and any non-positive
    // parse result is rejected as unknown.
    qint32 lcid = 0;
    if (!options.group.isEmpty()) {
        lcid = parseLocale(options.group);
        if (lcid <= 0) {
            fail(QStringLiteral("unknown locale '%1'").arg(options.group));
            return false;
        }
    }
    engine.BuildBaseTable(lcid > 0 ? QString::number(lcid) : QString());
    // The index starts at 0, so with no --group, or a locale not in LocaleList, the first group is
    // selected. If the locale appears twice, the last match wins.
    int index = 0;
    for (size_t i = 0; i < engine.LocaleList().size(); ++i) {
        if (engine.LocaleList()[i] == lcid)
            index = int(i);
    }
    if (!engine.SelectLanguageGroup(index)) {
        fail(QStringLiteral("locale '%1' has no code pages").arg(options.group));
        return false;
    }
    return true;
}

// The row detected for a file's first block, with the FF FE mark sniffed first.
int detectRow(EncodingEngine& engine, QByteArrayView firstBlock)
{
    // The returned row indexes EncodingTable, and callers turn it into a code page or an RTF
    // marker.
    return DetectFileEncoding(engine, firstBlock);
}

QString codePageText(const EncodingEngine& engine, int row)
{
    // RTF rows print "rtf" instead of a number, so the first column of detect output is either a
    // code page number or "rtf".
    if (engine.EncodingTable()[size_t(row)].Kind == KindRtf)
        return QStringLiteral("rtf");
    return QString::number(engine.fileCodePage(row));
}

int runDetect(const Options& options)
{
    // Unlike convert and fix, detect never falls back to the standard input.
    if (options.files.isEmpty()) {
        fail(QStringLiteral("detect needs at least one file"));
        return 1;
    }
    EncodingEngine engine;
    if (!prepareEngine(engine, options))
        return 1;
    // An unreadable file does not stop the others. It only turns the exit status to 1.
    int status = 0;
    // One buffer is reused for every file, and only the first kDetectionSampleBytes of each file
    // are read.
    QByteArray buffer(kDetectionSampleBytes, Qt::Uninitialized);
    for (const QString& file : options.files) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        int error = 0;
        qsizetype got = -1;
        if (fd < 0) {
            error = errno;
        } else {
            got = readFully(fd, buffer.data(), buffer.size(), &error);
            ::close(fd);
        }
        // This covers both a failed open (got stays -1 and error holds open's errno) and a failed
        // read.
        if (got < 0) {
            fail(QStringLiteral("cannot read '%1': %2").arg(file, platform::systemErrorText(error)));
            status = 1;
            continue;
        }
        // The view is cut to `got`, so leftover bytes from a longer earlier file in the shared
        // buffer are not examined.
        const int row = detectRow(engine, QByteArrayView(buffer.constData(), got));
        // Each file gives one UTF-8 line: code page or "rtf", a tab, the table label, a tab, the
        // file name.
        const QByteArray line = (codePageText(engine, row) + QLatin1Char('\t') + engine.EncodingLabel(row, false)
                                 + QLatin1Char('\t') + file + QLatin1Char('\n')).toUtf8();
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    std::fflush(stdout);
    return status;
}

// A code page given as a number, "CP-NNNN", a label of MultiCode.ini or an ICU name.
int parseCodePage(const QString& text, EncodingEngine& engine)
{
    // Forms are tried in a fixed order: number with an optional CP or CP- prefix, UTF-16 aliases,
    // table labels, then ICU aliases. The first that matches decides, and -1 means unknown.
    const QString t = text.trimmed();
    // A numeric code page is accepted only if it is the UTF-16 page or one of the installed code
    // pages.
    auto known = [](int cp) {
        if (cp == kUtf16CodePage)
            return true;
        const auto& installed = installedCodePages();
        return std::find(installed.begin(), installed.end(), cp) != installed.end();
    };
    bool isNumber = false;
    QString digits = t;
    // "CP-" must be tested before "CP": "CP-1251" gives "1251", whereas stripping only "CP" would
    // leave "-1251", which toInt reads as -1251. "cp866" gives "866".
    if (digits.startsWith(QLatin1String("CP-"), Qt::CaseInsensitive))
        digits = digits.mid(3);
    else if (digits.startsWith(QLatin1String("CP"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    const int number = digits.toInt(&isNumber);
    // A parsed number is final. "437", if not installed, gives -1 without trying labels or ICU
    // names.
    if (isNumber)
        return known(number) ? number : -1;
    if (t.compare(QLatin1String("UTF-16LE"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("UTF-16"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("Unicode"), Qt::CaseInsensitive) == 0)
        return kUtf16CodePage;
    // Labels of the table (CP_Names and the built-in WIN, DOS, MAC of the group).
    for (size_t row = kFirstGroupRow; row < engine.EncodingTable().size(); ++row) {
        QString label = engine.EncodingLabel(int(row), false);
        // Text from the first '(' on is dropped. With no '(' indexOf gives -1, and left(-1) keeps
        // the whole label.
        label = label.left(label.indexOf(QLatin1Char('(')));
        // Unavailable rows never match. Among available rows, the first with the label wins.
        if (label.compare(t, Qt::CaseInsensitive) == 0 && !engine.EncodingTable()[row].Unavailable)
            return engine.EncodingTable()[row].CodePage;
    }
    // ICU's names and aliases.
    UErrorCode status = U_ZERO_ERROR;
    // A name ICU cannot open gives -1 here, since every earlier form has already failed.
    UConverter* wanted = ucnv_open(t.toLatin1().constData(), &status);
    if (U_FAILURE(status) || !wanted)
        return -1;
    // ICU gives every alias of one converter the same canonical name, so comparing canonical names
    // matches any alias to an installed code page.
    const QByteArray wantedName = ucnv_getName(wanted, &status);
    ucnv_close(wanted);
    // The first installed code page whose converter has the same canonical name is returned. Code
    // pages whose converter fails to open are passed over.
    for (int cp : installedCodePages()) {
        status = U_ZERO_ERROR;
        UConverter* c = ucnv_open(icuConverterName(cp).toLatin1().constData(), &status);
        if (U_FAILURE(status) || !c)
            continue;
        const bool same = wantedName == ucnv_getName(c, &status);
        ucnv_close(c);
        if (same)
            return cp;
    }
    return -1;
}

// The output sink, used in the order open, write any number of times, then commit or cancel. A
// file goes through QSaveFile, so its target changes only at commit; the standard output is
// written at once.
class Output {
public:
    bool open(const QString& path)
    {
        // An empty path or "-" means the standard output, and file_ stays null.
        if (path.isEmpty() || path == QLatin1String("-"))
            return true;
        file_ = std::make_unique<QSaveFile>(platform::resolveWriteTarget(path));
        if (!file_->open(QIODevice::WriteOnly)) {
            fail(QStringLiteral("cannot write '%1': %2").arg(path, file_->errorString()));
            return false;
        }
        path_ = path;
        return true;
    }
    bool write(const QByteArray& bytes)
    {
        // Empty chunks are skipped, since a block's conversion can yield no bytes.
        if (bytes.isEmpty())
            return true;
        if (file_) {
            if (file_->write(bytes) != bytes.size()) {
                fail(QStringLiteral("cannot write '%1': %2").arg(path_, file_->errorString()));
                return false;
            }
            return true;
        }
        // Bytes written to the standard output go out at once, so a later cancel cannot take them
        // back.
        const Status written = platform::writeToDescriptor(STDOUT_FILENO, bytes);
        if (!written.ok) {
            fail(QStringLiteral("cannot write the standard output: %1").arg(written.message));
            return false;
        }
        return true;
    }
    bool commit()
    {
        // For the standard output there is nothing to commit, so this succeeds.
        if (file_ && !file_->commit()) {
            fail(QStringLiteral("cannot write '%1': %2").arg(path_, file_->errorString()));
            return false;
        }
        return true;
    }
    void cancel()
    {
        // Drops the temporary file and leaves any existing target untouched. It does nothing for
        // the standard output.
        if (file_)
            file_->cancelWriting();
    }

private:
    // Null when writing to the standard output.
    std::unique_ptr<QSaveFile> file_;
    QString path_;
};

// The input file, or the standard input for none or "-"; -1 after a message when it cannot be
// opened. `name` is how messages name it.
int openInput(const Options& options, QString* name)
{
    // Only the first file is used; convert and fix reject more than one beforehand.
    const QString input = options.files.isEmpty() ? QString() : options.files.first();
    *name = QStringLiteral("the standard input");
    // The standard input is returned as is, and callers compare against STDIN_FILENO so it is
    // never closed.
    if (input.isEmpty() || input == QLatin1String("-"))
        return STDIN_FILENO;
    const int fd = ::open(QFile::encodeName(input).constData(), O_RDONLY | O_CLOEXEC);
    // On failure the -1 from open is returned after the message, and `name` is still set.
    if (fd < 0)
        fail(QStringLiteral("cannot read '%1': %2").arg(input, platform::systemErrorText(errno)));
    *name = QStringLiteral("'%1'").arg(input);
    return fd;
}

// The code pages of -f and -t: `detect` when -f is missing or "auto"; UTF-8 when -t is missing.
// False, after a message, for a code page that is not known.
bool parseCodePages(const Options& options, EncodingEngine& engine, bool* detect, int* from, int* to)
{
    *detect = options.from.isEmpty() || options.from.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0;
    *from = *detect ? 0 : parseCodePage(options.from, engine);
    *to = options.to.isEmpty() ? 65001 : parseCodePage(options.to, engine);
    // Under detection `from` is 0, which passes this check.
    if (*from < 0) {
        fail(QStringLiteral("unknown code page '%1'").arg(options.from));
        return false;
    }
    // A missing -t was already replaced by 65001 (UTF-8), so only a given, unknown name gets here.
    if (*to < 0) {
        fail(QStringLiteral("unknown code page '%1'").arg(options.to));
        return false;
    }
    return true;
}

// The code page a detected row's bytes are decoded with; `skip` becomes the length of the
// byte-order mark to pass over.
int codePageOfRow(const EncodingEngine& engine, int row, qsizetype* skip)
{
    // Only the byte-order-mark row changes `skip`. Every other row leaves the caller's 0.
    if (row == kUnicodeBomRow)
        *skip = 2;  // the mark that chose the row is not text
    return engine.fileCodePage(row);
}

int runConvert(const Options& options)
{
    // Unlike fix, convert needs both options written out, although -f auto is still accepted
    // through parseCodePages.
    if (options.from.isEmpty() || options.to.isEmpty()) {
        fail(QStringLiteral("convert needs -f FROM and -t TO"));
        return 1;
    }
    if (options.files.size() > 1) {
        fail(QStringLiteral("convert takes one input file"));
        return 1;
    }
    EncodingEngine engine;
    if (!prepareEngine(engine, options))
        return 1;
    bool detect = false;
    int from = 0, to = 0;
    if (!parseCodePages(options, engine, &detect, &from, &to))
        return 1;
    QString inputName;
    const int fd = openInput(options, &inputName);
    if (fd < 0)
        return 1;
    QByteArray block(kBlockSize, Qt::Uninitialized);
    int error = 0;
    // The first block is read before the output is opened, so a failed read or detection never
    // creates or truncates the output file.
    qsizetype got = readFully(fd, block.data(), block.size(), &error);
    if (got < 0) {
        fail(QStringLiteral("cannot read %1: %2").arg(inputName, platform::systemErrorText(error)));
        return 1;
    }
    qsizetype skip = 0;
    if (detect) {
        // Detection sees at most kDetectionSampleBytes of the first block, even when the block
        // holds more.
        from = codePageOfRow(engine, detectRow(engine, QByteArrayView(block.constData(), std::min(got, kDetectionSampleBytes))),
                             &skip);
    }
    // A UTF-8 byte-order mark is not text, as in the editor: it is dropped, and written again
    // only when the output is UTF-8 too.
    bool writeUtf8Mark = false;
    // This applies whether 65001 was given or detected. A 3-byte mark replaces any skip set above,
    // and the mark is re-emitted only for UTF-8 output.
    if (from == 65001 && startsWithUtf8Mark(QByteArrayView(block.constData(), got))) {
        skip = 3;
        writeUtf8Mark = to == 65001;
    }
    Output output;
    if (!output.open(options.output))
        return 1;
    // The mark goes out before any converted text, and a failed write discards the output file.
    if (writeUtf8Mark && !output.write(QByteArray("\xEF\xBB\xBF", 3))) {
        output.cancel();
        return 1;
    }
    // One transcoder converts every block in turn, and `last` is set only for the final block. Its
    // counts of undefined and unencodable characters cover the whole input.
    Transcoder transcoder(from, to);
    QByteArray out;
    // The output buffer is reserved once for up to three bytes per input byte plus 16, then
    // emptied and refilled for each block.
    out.reserve(kBlockSize * 3 + 16);
    bool ok = true;
    for (;;) {
        // A 2.5 MiB input gives blocks of 1, 1 and 0.5 MiB, and only the third is last. An input
        // of exactly 1 MiB gives a full block, then an empty one that is converted with last set.
        const bool last = got < block.size();
        out.resize(0);
        transcoder.convert(QByteArrayView(block.constData() + skip, got - skip), last, out);
        // The mark is only at the start of the first block, so later blocks are converted whole.
        skip = 0;
        if (!output.write(out)) {
            ok = false;
            break;
        }
        if (last)
            break;
        got = readFully(fd, block.data(), block.size(), &error);
        if (got < 0) {
            fail(QStringLiteral("cannot read %1: %2").arg(inputName, platform::systemErrorText(error)));
            ok = false;
            break;
        }
    }
    // The standard input is left open.
    if (fd != STDIN_FILENO)
        ::close(fd);
    // After a failed read or write the file output is discarded. Anything already sent to the
    // standard output stays there.
    if (!ok) {
        output.cancel();
        return 1;
    }
    if (!output.commit())
        return 1;
    // The warnings come after the commit, and the exit status stays 0 despite them.
    if (transcoder.undefinedBytes() > 0)
        fail(QStringLiteral("warning: %1 byte(s) of the input are not defined in code page %2 and became U+FFFD")
                 .arg(transcoder.undefinedBytes()).arg(from));
    if (transcoder.unencodable() > 0)
        fail(QStringLiteral("warning: %1 character(s) have no byte in code page %2 and became '?'")
                 .arg(transcoder.unencodable()).arg(to));
    return 0;
}

// ---- fix: repair of garbled text ----

// Input larger than this is refused: the whole text is held in memory several times.
constexpr qsizetype kFixLimit = qsizetype(512) << 20;

// Reads the whole input; false (after a message) on a read error or an input too large.
bool readAll(int fd, const QString& inputName, QByteArray* out)
{
    // Blocks are appended until a short read. The limit is checked after each append, so up to one
    // block beyond 512 MiB (536,870,912 bytes) is held before the refusal.
    QByteArray block(kBlockSize, Qt::Uninitialized);
    for (;;) {
        int error = 0;
        const qsizetype got = readFully(fd, block.data(), block.size(), &error);
        if (got < 0) {
            fail(QStringLiteral("cannot read %1: %2").arg(inputName, platform::systemErrorText(error)));
            return false;
        }
        out->append(block.constData(), got);
        if (out->size() > kFixLimit) {
            // kFixLimit >> 20 prints the limit as 512.
            fail(QStringLiteral("%1 is larger than %2 MB; fix works on smaller files").arg(inputName).arg(kFixLimit >> 20));
            return false;
        }
        // An input that is an exact multiple of the block size ends with one more read returning 0
        // bytes.
        if (got < block.size())
            return true;
    }
}

// Unlike convert, both -f and -t are optional here, defaulting to detection and UTF-8.
int runFix(const Options& options)
{
    if (options.files.size() > 1) {
        fail(QStringLiteral("fix takes one input file"));
        return 1;
    }
    EncodingEngine engine;
    if (!prepareEngine(engine, options))
        return 1;
    bool detect = false;
    int from = 0, to = 0;
    if (!parseCodePages(options, engine, &detect, &from, &to))
        return 1;
    // The letter-pair models lie beside MultiCode.ini or in the data folders.
    QStringList modelFolders;
    // The models are looked up in the same order prepareEngine uses: the MultiCode.ini folder,
    // then the data folders.
    const QString multiCodePath = options.multiCode.isEmpty() ? findMultiCodeFile() : options.multiCode;
    if (!multiCodePath.isEmpty())
        modelFolders.append(QFileInfo(multiCodePath).absolutePath());
    if (auto* f = platform::services().folders)
        modelFolders += f->dataFolders();
    // The repair pages come from the engine already prepared for the chosen group.
    const GarbleRepairer repairer(garbleRepairPages(engine), loadPlausibilityScorer(modelFolders));
    // Without models the command stops before touching the input.
    if (!repairer.scorer().hasModels()) {
        fail(QStringLiteral("no letter-pair models (*.bigram) in %1").arg(modelFolders.join(QLatin1String(", "))));
        return 1;
    }

    QString inputName;
    const int fd = openInput(options, &inputName);
    if (fd < 0)
        return 1;
    QByteArray bytes;
    // The input is closed whether or not reading succeeded. The standard input is left open.
    const bool read = readAll(fd, inputName, &bytes);
    if (fd != STDIN_FILENO)
        ::close(fd);
    if (!read)
        return 1;
    qsizetype skip = 0;
    if (detect) {
        // Detection looks at the first kDetectionSampleBytes at most, and a UTF-16 byte-order-mark
        // row sets skip to 2.
        from = codePageOfRow(engine,
                             detectRow(engine, QByteArrayView(bytes).first(std::min(bytes.size(), kDetectionSampleBytes))),
                             &skip);
    }
    // A UTF-8 byte-order mark is kept only when the output is UTF-8 too, as convert does.
    bool writeUtf8Mark = false;
    if (from == 65001 && startsWithUtf8Mark(bytes)) {
        skip = 3;
        writeUtf8Mark = to == 65001;
    }
    qsizetype undefined = 0;
    // The whole text is decoded at once, then the raw bytes are released to lower the memory held
    // during repair.
    const QString text = decode(from, QByteArrayView(bytes).sliced(skip), &undefined);
    bytes = QByteArray();
    if (undefined > 0)
        fail(QStringLiteral("warning: %1 byte(s) of the input are not defined in code page %2 and became U+FFFD")
                 .arg(undefined).arg(from));

    const GarbleRepairResult result = repairer.repair(text);
    qsizetype unencodable = 0;
    // Text that was not repaired, whether clean or not undoable, is still written, encoded to -t,
    // so fix also converts.
    const QByteArray out = encode(to, result.outcome == GarbleOutcome::Repaired ? result.text : text, &unencodable);
    Output output;
    if (!output.open(options.output))
        return 1;
    // If the mark cannot be written, the text is not attempted and the output is discarded.
    if ((writeUtf8Mark && !output.write(QByteArray("\xEF\xBB\xBF", 3))) || !output.write(out)) {
        output.cancel();
        return 1;
    }
    if (!output.commit())
        return 1;
    if (unencodable > 0)
        fail(QStringLiteral("warning: %1 character(s) have no byte in code page %2 and became '?'").arg(unencodable).arg(to));
    // The verdict is the last line on standard error. It stays "clean" also for a text that cannot
    // be undone, after the warning below.
    QString verdict = QStringLiteral("clean");
    if (result.outcome == GarbleOutcome::Repaired) {
        verdict = describeGarbleChain(result.chain, QStringLiteral("%1 read as %2"), QStringLiteral(", then "));
        // A partial repair adds the counts: 3 repaired and 2 kept lines give " (3 of 5 lines
        // repaired)".
        if (result.keptLines > 0)
            verdict += QStringLiteral(" (%1 of %2 lines repaired)").arg(result.repairedLines).arg(result.repairedLines + result.keptLines);
    } else if (result.outcome == GarbleOutcome::NotUndoable) {
        fail(QStringLiteral("warning: the text looks garbled (%1), but characters were lost on the way: "
                            "it cannot be repaired exactly")
                 .arg(describeGarbleChain(result.chain, QStringLiteral("%1 read as %2"), QStringLiteral(", then "))));
    }
    std::fprintf(stderr, "%s\n", verdict.toLocal8Bit().constData());
    // The exit status is 0 even when the garbling could not be undone.
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Installed before any command runs, so platform::services() finds its folders and the other
    // services.
    platform::installRealCoreServices();
    // The program name is dropped, so the command is the first element.
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage(stderr);
    const QString command = args.first();
    if (command == QLatin1String("--help") || command == QLatin1String("-h"))
        return usage(stdout);
    const bool fix = command == QLatin1String("fix");
    if (command != QLatin1String("detect") && command != QLatin1String("convert") && !fix) {
        fail(QStringLiteral("unknown command '%1'").arg(command));
        return usage(stderr);
    }
    Options options;
    // Options may come anywhere after the command, mixed with file names.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // Takes the next argument as the option's value and advances i past it. A missing value
        // ends the program with 1.
        auto value = [&](QString* target) {
            if (i + 1 >= args.size()) {
                fail(QStringLiteral("option '%1' needs a value").arg(a));
                return false;
            }
            *target = args.at(++i);
            return true;
        };
        bool ok = true;
        if (a == QLatin1String("--group"))
            ok = value(&options.group);
        else if (a == QLatin1String("--multicode"))
            ok = value(&options.multiCode);
        else if ((command == QLatin1String("convert") || fix) && (a == QLatin1String("-f") || a == QLatin1String("--from")))
            ok = value(&options.from);
        else if ((command == QLatin1String("convert") || fix) && (a == QLatin1String("-t") || a == QLatin1String("--to")))
            ok = value(&options.to);
        else if ((command == QLatin1String("convert") || fix) && (a == QLatin1String("-o") || a == QLatin1String("--output")))
            ok = value(&options.output);
        else if (a == QLatin1String("--")) {
            // Everything after "--" is a file name, even if it starts with '-'.
            options.files += args.mid(i + 1);
            break;
        } else if (a.startsWith(QLatin1Char('-')) && a != QLatin1String("-")) {
            fail(QStringLiteral("unknown option '%1'").arg(a));
            return usage(stderr);
        } else
            options.files.append(a);
        if (!ok)
            return 1;
    }
    if (fix)
        return runFix(options);
    // Only detect and convert can remain, since any other command was rejected above.
    return command == QLatin1String("detect") ? runDetect(options) : runConvert(options);
}
