// The loader interface of the editing component (SCI_CREATELOADER): text is added to a new
// document that is not shown until it is complete.
// Used by the editor control's file streams and by its document copy with style storage.
#pragma once

#include <cstddef>

namespace tessaron::editor {

// Declared outside an anonymous namespace: the implementation lives in the library, and the
// compiler must not conclude from one file alone that nothing implements it.
class DocumentLoader {
public:
    virtual int Release() = 0;
    virtual int AddData(const char* data, ptrdiff_t length) = 0;
    virtual void* ConvertToDocument() = 0;

protected:
    ~DocumentLoader() = default;
};

}  // namespace tessaron::editor
