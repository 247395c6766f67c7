// The application without its widgets: the command registry, the editor's event hub, the
// window's document, the life cycle and the installed features, owned for the life of the
// process. Created by the widget half (app/ui/DesktopApplication), which gives it the window,
// the editor control seen as the document's editor, and installs the features.
#pragma once

#include "app/CommandRegistry.h"
#include "app/Feature.h"
#include "app/Lifecycle.h"
#include "documents/Document.h"
#include "editor/EditorEventHub.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tessaron::encoding {
class EncodingEngine;
}

namespace tessaron::app {

class Application {
public:
    Application(WindowHost& window, documents::DocumentEditor& editor, documents::DocumentView& view,
                encoding::EncodingEngine& encodings);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    CommandRegistry& commands() { return commands_; }
    editor::EditorEventHub& editorEvents() { return editorEvents_; }
    documents::Document& document() { return document_; }
    Lifecycle& lifecycle() { return lifecycle_; }

    // Installs a feature: owned from now on, taking part in the life cycle after the features
    // installed before it.
    template <class F>
    F& install(std::unique_ptr<F> feature)
    {
        F& installed = *feature;
        lifecycle_.addFeature(installed);
        features_.push_back(std::move(feature));
        return installed;
    }
    // The installed feature of a type; nullptr when there is none.
    template <class F>
    F* feature() const
    {
        for (const auto& f : features_) {
            if (auto* found = dynamic_cast<F*>(f.get()))
                return found;
        }
        return nullptr;
    }

    // The window's calls: its load, its first activation and its close request (the close
    // question and, when it may close, the rest of the close sequence; false refuses).
    void load(const QString& executablePath, const QStringList& arguments, const QString& currentFolder);
    void firstActivation();
    bool closeRequested();

private:
    // The document follows the editor's changes (its modified state).
    class DocumentChanges final : public editor::EditorEvents {
    public:
        DocumentChanges(documents::Document& document, documents::DocumentEditor& editor)
            : document_(document), editor_(editor) {}
        void Change() override;

    private:
        documents::Document& document_;
        documents::DocumentEditor& editor_;
    };

    // While long work runs on the document (a load, a save, a sort, a replace pumps the
    // window's events), the user's keys reach neither the features nor the text; Escape still
    // reaches the key state, which is how the work learns that it is to stop.
    class KeysWhileBusy final : public editor::EditorEvents {
    public:
        explicit KeysWhileBusy(documents::Document& document) : document_(document) {}
        void KeyDown(int& KeyCode, int& Shift) override;
        void KeyPress(int& KeyAscii) override;

    private:
        documents::Document& document_;
    };

    CommandRegistry commands_;
    editor::EditorEventHub editorEvents_;
    documents::Document document_;
    KeysWhileBusy keysWhileBusy_;
    DocumentChanges documentChanges_;
    Lifecycle lifecycle_;
    // Last: the features go first, while everything they hold on to still exists.
    std::vector<std::unique_ptr<Feature>> features_;
};

}  // namespace tessaron::app
