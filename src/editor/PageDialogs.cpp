/*
 * Puts the pages' questions to the user through Qt's modal dialogs, converting between std::string
 * and QString on the way in and out. Each call blocks until the user answers, and cancelling comes
 * back as an empty optional or daCancel. The filter helpers need no widget: FilterEntryFor splits
 * a filter with FilterEntries and tests each entry's FilterExtensions.
 */
#include "PageDialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace {
QString Q(const std::string& Text) { return QString::fromStdString(Text); }
}  // namespace

std::optional<std::string> TWidgetDialogs::OpenFileName(const std::string& Caption, const std::string& Folder,
                                                        const std::string& Filter) {
  const QString name = QFileDialog::getOpenFileName(FParent, Q(Caption), Q(Folder), Q(Filter));
  // Qt reports a cancelled dialog as an empty name.
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

std::optional<TSaveChoice> TWidgetDialogs::SaveFileName(const std::string& Caption, const std::string& Folder,
                                                        const std::string& Filter, const std::string& ProposedName,
                                                        const std::string& SelectedFilter) {
  QFileDialog dialog(FParent, Q(Caption), Q(Folder), Q(Filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setSizeGripEnabled(true);
  // Both preselections are optional; an empty string leaves the dialog's own default.
  if (!SelectedFilter.empty()) dialog.selectNameFilter(Q(SelectedFilter));
  if (!ProposedName.empty()) dialog.selectFile(Q(ProposedName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return TSaveChoice{dialog.selectedFiles().first().toStdString(), dialog.selectedNameFilter().toStdString()};
}

void TWidgetDialogs::ShowError(const std::string& Text) { QMessageBox::critical(FParent, "EditTarnvale", Q(Text)); }

void TWidgetDialogs::ShowMessage(const std::string& Text) {
  QMessageBox::information(FParent, "EditTarnvale", Q(Text));
}

bool TWidgetDialogs::Confirm(const std::string& Text) {
  // Any answer but Yes, closing the box included, counts as no.
  return QMessageBox::question(FParent, "EditTarnvale", Q(Text)) == QMessageBox::Yes;
}

TDiscardAnswer TWidgetDialogs::AskDiscard(const std::string& Text) {
  // Enter picks Save, the default button; Escape or closing the box lands in the default case, so
  // nothing is discarded without an explicit choice.
  switch (QMessageBox::warning(FParent, "EditTarnvale", Q(Text),
                               QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save)) {
    case QMessageBox::Save: return TDiscardAnswer::daSave;
    case QMessageBox::Discard: return TDiscardAnswer::daDiscard;
    default: return TDiscardAnswer::daCancel;
  }
}

std::vector<std::string> FilterEntries(const std::string& Filter) {
  std::vector<std::string> entries;
  // Empty parts are skipped, so a trailing ";;" adds no entry.
  for (const QString& entry : Q(Filter).split(";;", Qt::SkipEmptyParts)) entries.push_back(entry.toStdString());
  return entries;
}

std::vector<std::string> FilterExtensions(const std::string& Entry) {
  std::vector<std::string> extensions;
  // Takes what follows "*." up to a space or closing bracket: "(*.b *.tar.gz)" gives b and tar.gz,
  // while a bare "(*)" gives nothing.
  static const QRegularExpression mask(R"(\*\.([^\s\)]+))");
  for (auto it = mask.globalMatch(Q(Entry)); it.hasNext();) extensions.push_back(it.next().captured(1).toStdString());
  return extensions;
}

std::string FilterEntryFor(const std::string& Filter, const std::string& FileName) {
  // The suffix is the text after the last dot. A name without one has an empty suffix, which
  // matches no entry because the mask captures at least one character.
  const QString suffix = QFileInfo(Q(FileName)).suffix();
  for (const std::string& entry : FilterEntries(Filter))
    for (const std::string& extension : FilterExtensions(entry))
      if (suffix.compare(Q(extension), Qt::CaseInsensitive) == 0) return entry;
  return {};
}
