/*
 * Ties a page to its tab for life: the constructor attaches it, and the destructor detaches it so
 * the window keeps no dangling pointer.
 */
#include "EditorPage.h"

#include "MainFormUnit.h"

TEditorPage::TEditorPage(TMainForm& AMainForm, const QString& ATabCaption, QSize ADesignedSize)
    : QWidget(nullptr), FMainForm(AMainForm), FTabCaption(ATabCaption), FDesignedSize(ADesignedSize) {
  resize(ADesignedSize);
  FMainForm.AttachPage(this);
}

TEditorPage::~TEditorPage() { FMainForm.DetachPage(this); }

bool TEditorPage::Idle(float) { return true; }

bool TEditorPage::OpenMapFile(const QString&) { return false; }
