#pragma once

#include "MvQtRapObjects.h"

#include <memory>
#include <vector>

class MvPaginorView;

// The private clipboard of copied page objects. Copies lie 2 mm right of and
// 5 mm below what they were copied from; each paste renames repeating
// containers so that the pasted copies take new names.
class MvObjectClipboard
{
public:
    MvObjectClipboard();
    ~MvObjectClipboard();

    void Reset();
    bool IsEmpty() const { return !m_pContainer || m_pContainer->IsEmpty(); }
    MvQtRapObjects* Container() const { return m_pContainer.get(); }
    int PasteCount() const { return m_iPasteCount; }

    void CopyObject(MvRapObject* object, MvQtRapObjects* source);
    void CopyObjects(const MvSelectionList& selection, MvQtRapObjects* source);
    void RenameForPaste();
    void Paste(MvPaginorView* view, MvQtRapObjects* target);

private:
    // Clones of the objects, moved to where pastes put them.
    void Take(const std::vector<MvRapObject*>& objects);

    std::unique_ptr<MvQtRapObjects> m_pContainer;
    int m_iPasteCount = 0;
};
