#include "MvObjectClipboard.h"

MvObjectClipboard::MvObjectClipboard() = default;
MvObjectClipboard::~MvObjectClipboard() = default;

void MvObjectClipboard::Reset()
{
    m_pContainer = std::make_unique<MvQtRapObjects>();
    m_iPasteCount = 0;
}

// Not built yet: copying and pasting objects come with the object clipboard.
void MvObjectClipboard::CopyObject(MvRapObject*, MvQtRapObjects*) {}
void MvObjectClipboard::CopyObjects(const MvSelectionList&, MvQtRapObjects*) {}
void MvObjectClipboard::RenameForPaste() {}
void MvObjectClipboard::Paste(MvPaginorView*, MvQtRapObjects*) {}
