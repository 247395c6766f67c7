/*
 * Implements test versions of the platform services that record each call in public fields and
 * answer from queues the test fills beforehand, falling back to a default answer when a queue is
 * empty. The file service wraps the real one and fails by path on request; timers only run when
 * the test calls fireAll. ScriptedPlatform copies the current services() in its constructor,
 * installs its own set, and puts the copy back in its destructor, so instances must be destroyed
 * in reverse order of creation for each restore to bring back the right set.
 */
#include "platform/ScriptedServices.h"

#include <QDir>

namespace tessaron::platform {

MessageAnswer ScriptedDialogs::messageBox(const QString& title, const QString& text, MessageIcon icon,
                                          MessageButtons buttons, MessageAnswer defaultAnswer)
{
    // The message is recorded even when no scripted answer is queued.
    shown.push_back({title, text, icon, buttons, defaultAnswer});
    if (answers.empty())
        return defaultAnswer;
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::inputBox(const QString& prompt, const QString& title,
                                                  const QString& defaultAnswer)
{
    Q_UNUSED(title);
    prompts.push_back(prompt);
    if (inputs.empty())
        return defaultAnswer;
    // A queued nullopt stands for Cancel; the text is copied out before the entry is popped.
    const bool cancelled = !inputs.front().has_value();
    const QString text = cancelled ? QString() : *inputs.front();
    inputs.pop_front();
    if (cancelled)
        return std::nullopt;
    return text;
}

int ScriptedTimers::startSingleShot(int milliseconds, std::function<void()> action)
{
    const int id = nextId_++;
    pending.push_back({id, milliseconds, std::move(action)});
    return id;
}

void ScriptedTimers::cancel(int id)
{
    // Only timers still pending are removed; ids that already fired or never existed change
    // nothing.
    std::erase_if(pending, [id](const Pending& p) { return p.id == id; });
}

int ScriptedTimers::fireAll()
{
    std::vector<Pending> due;
    // Swapping first means timers started by the actions go into the fresh pending list and wait
    // for the next fireAll; a cancel made from an action reaches only those.
    due.swap(pending);
    for (auto& p : due)
        p.action();
    return int(due.size());
}

Status ScriptedLauncher::startDetached(const QString& program, const QStringList& arguments,
                                       const QString& workingFolder)
{
    started.push_back({program, arguments, workingFolder});
    return fail ? Status::failure(QStringLiteral("scripted failure")) : Status::success();
}

Status ScriptedLauncher::openWithAssociated(const QString& pathOrUrl)
{
    opened.push_back(pathOrUrl);
    return fail ? Status::failure(QStringLiteral("scripted failure")) : Status::success();
}

bool ScriptedKeyboardLayouts::activate(quint32 id)
{
    // Every request is recorded, including ids with no matching layout, which leave active
    // unchanged and return false.
    activations.push_back(id);
    for (const auto& layout : layouts) {
        if (layout.id == id) {
            active = id;
            return true;
        }
    }
    return false;
}

FileAttributes ScriptedFileSystem::attributes(const QString& path)
{
    FileAttributes a = real_.attributes(path);
    // The override only applies to paths that exist, so a missing file never reports read-only.
    if (a.exists && readOnly.count(path))
        a.readOnly = true;
    return a;
}

Status ScriptedFileSystem::setWritable(const QString& path, bool writable)
{
    // Making a file writable also drops the forced read-only flag; making it read-only leaves the
    // set alone and relies on the real mode change.
    if (writable)
        readOnly.erase(path);
    return real_.setWritable(path, writable);
}

Result<QByteArray> ScriptedFileSystem::readAll(const QString& path)
{
    auto it = failReads.find(path);
    if (it != failReads.end())
        return Result<QByteArray>::failure(it->second);
    return real_.readAll(path);
}

Status ScriptedFileSystem::writeAtomic(const QString& path, const QByteArray& bytes)
{
    auto it = failWrites.find(path);
    if (it != failWrites.end())
        return Status::failure(it->second);
    return real_.writeAtomic(path, bytes);
}

Status ScriptedFileSystem::append(const QString& path, const QByteArray& bytes)
{
    auto it = failWrites.find(path);
    if (it != failWrites.end())
        return Status::failure(it->second);
    return real_.append(path, bytes);
}

Status ScriptedFileSystem::remove(const QString& path)
{
    return real_.remove(path);
}

QStringList ScriptedFolders::dataFolders()
{
    QStringList all;
    // The program folder comes first only when one was given.
    if (!program.isEmpty())
        all << program;
    all << data;
    return all;
}

ScriptedPlatform::ScriptedPlatform(const QString& programFolder)
    : previous_(services())
{
    folders.program = programFolder;
    // Temporary files go to the program folder when there is one, so a test can find and clean
    // them up; otherwise the system temp path is used.
    folders.temp = programFolder.isEmpty() ? QDir::tempPath() : programFolder;
    folders.data << QStringLiteral(TESSARON_SOURCE_DATA_DIR);
    // A fresh Services is filled rather than editing the current one, so no slot keeps a service
    // from an earlier set.
    Services s;
    s.dialogs = &dialogs;
    s.keys = &keys;
    s.timers = &timers;
    s.clipboard = &clipboard;
    s.launcher = &launcher;
    s.windows = &windows;
    s.layouts = &layouts;
    s.locale = &locale;
    s.files = &files;
    s.folders = &folders;
    install(s);
}

ScriptedPlatform::~ScriptedPlatform()
{
    install(previous_);
}

}  // namespace tessaron::platform
