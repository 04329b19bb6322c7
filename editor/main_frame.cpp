// SPDX-License-Identifier: MIT
#include "main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <cerrno>

#include "code_export_command.h"
#include "command_ids.h"
#include "command_table.h"
#include "content_tools.h"
#include "editor_art.h"
#include "picture_export.h"
#include "qsettings_profile_store.h"
#include "screen_keys.h"
#include "view_widgets.h"
#include "write_failure.h"

namespace glint {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr char kRecentGroup[] = "Recent File List";

QString FileDialogFilter() {
    return Text(kAniFilter) + QStringLiteral(";;") + Text(kAllFilesFilter);
}

// The filter names above carry their pattern in brackets; Qt reads it from there.
void ApplyAniFilter(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(FileDialogFilter().split(QStringLiteral(";;")));
    dialog.setDefaultSuffix(Text(kAniExtension));
}

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), settings_(Text(kAppTitle)) {
    setWindowIcon(ProgramIcon());
    view_ = new CReelcraftView(this);
    setCentralWidget(view_);
    doc_ = new CReelcraftDoc(*view_, this);
    new ScreenKeys(*view_);
    shiftSampler_ = [] {
        QGuiApplication::queryKeyboardModifiers();  // an older press may still be in the first
                                                    // sample
        return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
    };

    BuildCommands();
    BuildMenu();
    BuildToolbar();
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->setSizeGripEnabled(false);
    // The one message pane falls back to the idle text whenever a prompt ends.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& text) {
        if (text.isEmpty()) statusBar()->showMessage(Text(kIdleText));
    });
    statusBar()->showMessage(Text(kIdleText));
    connect(view_, &CReelcraftView::StatusText, this,
            [this](const QString& text) { statusBar()->showMessage(text); });
    connect(view_, &CReelcraftView::MirrorRequested, doc_, &CReelcraftDoc::Mirror);
    connect(doc_, &CReelcraftDoc::TitleChanged, this, &CMainFrame::UpdateTitle);
    connect(view_, &CReelcraftView::ModifiedChanged, this, &QWidget::setWindowModified);
    connect(view_, &CReelcraftView::ActiveBufferChanged, this, &CMainFrame::UpdateTitle);

    setFixedSize(kFrameWidth, kFrameHeight);
    move(0, 0);
    UpdateTitle();
    tools_ = new ContentTools(*this);
}

void CMainFrame::BuildCommands() {
    for (const CommandText& c : Commands()) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(c.name));
        action->setText(c.menuText ? Text(c.menuText) : Text(c.tip));
        if (*c.prompt) action->setStatusTip(Text(c.prompt));
        action->setToolTip(Text(c.tip));
        // A toolbar button speaks its short name, not the menu text with its keys.
        if (*c.tip) action->setIconText(Text(c.tip));
        QList<QKeySequence> keys;
        for (const QString& k : Text(c.keys).split(QStringLiteral("; "), Qt::SkipEmptyParts))
            keys << QKeySequence(k, QKeySequence::PortableText);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(c.enabled);
        if (const QPixmap pm = ToolbarPicture(c.id); !pm.isNull()) action->setIcon(QIcon(pm));
        addAction(action);  // keys work with the menu or the toolbar hidden
        actions_[c.id] = action;
    }
    connect(actions_[EditorCommand::FileNew], &QAction::triggered, this, &CMainFrame::OnFileNew);
    connect(actions_[EditorCommand::FileOpen], &QAction::triggered, this, &CMainFrame::OnFileOpen);
    connect(actions_[EditorCommand::FileSave], &QAction::triggered, this, &CMainFrame::OnFileSave);
    connect(actions_[EditorCommand::FileSaveAs], &QAction::triggered, this,
            &CMainFrame::OnFileSaveAs);
    connect(actions_[EditorCommand::AppExit], &QAction::triggered, this, &QWidget::close);
    connect(actions_[EditorCommand::AppAbout], &QAction::triggered, this, &CMainFrame::ShowAbout);
    connect(actions_[EditorCommand::ExportGif], &QAction::triggered, this,
            [this] { ExportGifCommand(*view_, settings_, doc_->PathName(), doc_->Title()); });
    connect(actions_[EditorCommand::ExportPng], &QAction::triggered, this,
            [this] { ExportPngCommand(*view_, settings_, doc_->PathName(), doc_->Title()); });
    connect(actions_[EditorCommand::ExportCode], &QAction::triggered, this,
            [this] { ExportCodeCommand(*view_); });
    connect(actions_[EditorCommand::ImportGif], &QAction::triggered, this,
            [this] { OnEditCommand(EditorCommand::ImportGif); });
    connect(actions_[EditorCommand::EditUndo], &QAction::triggered, this,
            [this] { StepHistory(true); });
    connect(actions_[EditorCommand::EditRedo], &QAction::triggered, this,
            [this] { StepHistory(false); });
    connect(view_, &CReelcraftView::HistoryChanged, this, &CMainFrame::UpdateHistoryActions);
    UpdateHistoryActions();
    for (EditorCommand id :
         {EditorCommand::EditCut, EditorCommand::EditCopy, EditorCommand::EditPaste,
          EditorCommand::InvertScreen, EditorCommand::InsertScreen, EditorCommand::DeleteScreen,
          EditorCommand::AndCompose, EditorCommand::OrCompose, EditorCommand::ImportBitmap,
          EditorCommand::ExportBitmap, EditorCommand::CaptureFont32, EditorCommand::CaptureFont16})
        connect(actions_[id], &QAction::triggered, this, [this, id] { OnEditCommand(id); });
}

void CMainFrame::BuildMenu() {
    for (const MenuPopup& popup : MenuBar()) {
        QMenu* menu = menuBar()->addMenu(Text(popup.title));
        for (const MenuItem& item : popup.items) {
            if (item.slot == MenuSlot::Separator) {
                menu->addSeparator();
            } else if (item.slot == MenuSlot::RecentFiles) {
                fileMenu_ = menu;
                for (int i = 0; i < kRecentFileCount; ++i) {
                    auto* action = new QAction(this);
                    action->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
                    action->setStatusTip(Text("指定のﾌｧｲﾙを開く"));
                    connect(action, &QAction::triggered, this, [this, i] {
                        const QStringList files = RecentFiles();
                        if (i < files.size()) OpenFile(files[i]);
                    });
                    menu->addAction(action);
                    recentActions_.push_back(action);
                }
            } else if (item.slot == MenuSlot::Compose) {
                QMenu* compose = menu->addMenu(Text(kComposeMenuTitle));
                compose->addAction(actions_[EditorCommand::AndCompose]);
                compose->addAction(actions_[EditorCommand::OrCompose]);
            } else {
                menu->addAction(actions_[item.command]);
            }
        }
    }
    UpdateRecentMenu();
}

void CMainFrame::BuildToolbar() {
    toolbar_ = addToolBar(QStringLiteral("ToolBar"));
    toolbar_->setObjectName(QStringLiteral("toolBar"));
    toolbar_->setIconSize(QSize(16, 15));
    for (const MenuItem& item : ToolbarButtons()) {
        if (item.slot == MenuSlot::Separator)
            toolbar_->addSeparator();
        else
            toolbar_->addAction(actions_[item.command]);
    }
    QAction* toggleBar = actions_[EditorCommand::ViewToolbar];
    toggleBar->setCheckable(true);
    toggleBar->setChecked(true);
    connect(toggleBar, &QAction::toggled, toolbar_, &QWidget::setVisible);
    connect(toolbar_, &QToolBar::visibilityChanged, toggleBar, &QAction::setChecked);
    QAction* toggleStatus = actions_[EditorCommand::ViewStatusBar];
    toggleStatus->setCheckable(true);
    toggleStatus->setChecked(true);
    connect(toggleStatus, &QAction::toggled, this,
            [this](bool on) { statusBar()->setVisible(on); });
}

QAction* CMainFrame::Action(EditorCommand id) const {
    const auto it = actions_.find(id);
    if (it != actions_.end()) return it->second;
    const int recent = int(id) - int(EditorCommand::RecentFile1);
    if (recent >= 0 && recent < kRecentFileCount) return recentActions_[size_t(recent)];
    return nullptr;
}

bool CMainFrame::ShiftHeld() const { return shiftSampler_(); }

bool CMainFrame::Start(const QString& fileName) {
    bool ok = true;
    if (fileName.isEmpty()) {
        doc_->OnNewDocument();
    } else {
        switch (doc_->OnOpenDocument(fileName)) {
            case OpenResult::Loaded:
            case OpenResult::Kept:
                AddRecentFile(doc_->PathName());
                break;
            case OpenResult::Missing:
                // The signboard starts the editor for an animation that has no
                // file yet: a new document that Save writes under that name.
                doc_->OnNewDocumentNamed(fileName);
                break;
            case OpenResult::Refused:
                // Told already; an untitled document, so that no save can
                // write over the file that was refused.
                doc_->OnNewDocument();
                break;
            case OpenResult::CannotRead:
                view_->Host().ShowWarning(kOpenFailedText, kAppTitle);
                ok = false;
                break;
        }
    }
    if (ok) setAcceptDrops(true);
    return ok;
}

void CMainFrame::UpdateTitle() {
    // Qt shows "*" in place of "[*]" while a save would change the file. The
    // buffer a save writes is named, as undo may switch to another one.
    setWindowTitle(doc_->Title() +
                   QStringLiteral("[*] (select%1) - ").arg(view_->State().active + 1) +
                   Text(kMainTitle));
}

QStringList CMainFrame::RecentFiles() const {
    QStringList files;
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString f =
            settings_.Value(QStringLiteral("%1/File%2").arg(Text(kRecentGroup)).arg(i)).toString();
        if (!f.isEmpty()) files << f;
    }
    return files;
}

void CMainFrame::AddRecentFile(const QString& path) {
    QStringList files = RecentFiles();
    files.removeAll(path);
    files.prepend(path);
    StoreRecentFiles(files);
}

void CMainFrame::StoreRecentFiles(QStringList files) {
    while (files.size() > kRecentFileCount) files.removeLast();
    {
        // One write of the settings file; entries past the list's end are emptied.
        ProfileWriteBatch batch(settings_);
        for (int i = 0; i < kRecentFileCount; ++i)
            settings_.SetValue(QStringLiteral("%1/File%2").arg(Text(kRecentGroup)).arg(i + 1),
                               i < files.size() ? files[i] : QString());
    }
    UpdateRecentMenu();
    // The list is in use either way. Told once, not at every file while the
    // settings folder stays unwritable.
    const auto failure = settings_.LastWriteError();
    if (failure && !failure->repeated)
        view_->Host().ShowWarning(SettingsSaveFailedText(*failure), kSettingsSaveFailedCaption);
}

void CMainFrame::UpdateRecentMenu() {
    const QStringList files = RecentFiles();
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* action = recentActions_[i];
        if (i < files.size()) {
            action->setText(
                QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(files[i])));
            action->setVisible(true);
            action->setEnabled(true);
        } else if (i == 0) {
            // An empty list shows the placeholder, greyed.
            action->setText(Text(kRecentFilesPlaceholder));
            action->setVisible(true);
            action->setEnabled(false);
        } else {
            action->setVisible(false);
        }
    }
}

bool CMainFrame::SaveModified() {
    if (!doc_->IsModified()) return true;
    QMessageBox box(QMessageBox::Warning, Text(kAppTitle), Text(kSavePrompt).arg(doc_->Title()),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return OnFileSave();
        case QMessageBox::No:
            return true;
        default:
            return false;
    }
}

void CMainFrame::OnFileNew() {
    if (!SaveModified()) return;
    doc_->OnNewDocument();
}

void CMainFrame::OnFileOpen() {
    QFileDialog dialog(this);
    ApplyAniFilter(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    OpenFile(dialog.selectedFiles().first());
}

bool CMainFrame::OpenFile(const QString& path) {
    if (!SaveModified()) return false;
    switch (doc_->OnOpenDocument(path)) {
        case OpenResult::Loaded:
        case OpenResult::Kept:
            AddRecentFile(doc_->PathName());
            return true;
        case OpenResult::Refused:
            return false;  // told already; the previous document stays as it was
        case OpenResult::Missing:
        case OpenResult::CannotRead:
            break;
    }
    view_->Host().ShowWarning(kOpenFailedText, kAppTitle);
    // A recent entry that no longer opens leaves the list.
    QStringList files = RecentFiles();
    if (files.removeAll(QFileInfo(path).absoluteFilePath()) > 0) StoreRecentFiles(files);
    return false;
}

bool CMainFrame::OnFileSave() {
    if (doc_->PathName().isEmpty()) return OnFileSaveAs();
    return DoSave(doc_->PathName());
}

bool CMainFrame::OnFileSaveAs() {
    QFileDialog dialog(this);
    ApplyAniFilter(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (doc_->PathName().isEmpty())
        dialog.selectFile(doc_->Title() + QStringLiteral(".") + Text(kAniExtension));
    else
        dialog.selectFile(doc_->PathName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    return DoSave(dialog.selectedFiles().first());
}

bool CMainFrame::DoSave(const QString& path) {
    errno = 0;
    if (!doc_->OnSaveDocument(path)) {
        const int error = errno;
        view_->Host().ShowWarning(
            WriteFailureText(
                kSaveFailedText,
                QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdString(), error),
            kAppTitle);
        return false;
    }
    AddRecentFile(doc_->PathName());
    return true;
}

void CMainFrame::OnEditCommand(EditorCommand id) {
    const bool shift = ShiftHeld();
    view_->OnCommand(id, shift);
}

void CMainFrame::StepHistory(bool undo) {
    UndoHistory& history = view_->History();
    EditorState& state = view_->State();
    if (undo ? history.Undo(state) : history.Redo(state)) {
        view_->SyncControls();
        view_->Grid()->update();
    }
    UpdateHistoryActions();
}

void CMainFrame::UpdateHistoryActions() {
    actions_[EditorCommand::EditUndo]->setEnabled(view_->History().CanUndo());
    actions_[EditorCommand::EditRedo]->setEnabled(view_->History().CanRedo());
}

void CMainFrame::ShowAbout() {
    QDialog about(this);
    about.setWindowTitle(Text(kAboutCaption));
    about.setObjectName(QStringLiteral("100"));
    auto* icon = new QLabel(&about);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    icon->setAccessibleName(Text(kAppTitle));
    auto* text = new QLabel(Text(kAboutText), &about);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
    connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(&about);
    layout->addLayout(row);
    layout->addWidget(buttons);
    about.exec();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!SaveModified()) {
        event->ignore();
        return;
    }
    if (view_->State().previewRunning) TogglePreview(view_->State(), view_->Host());
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        event->acceptProposedAction();
        activateWindow();
        OpenFile(url.toLocalFile());
        return;
    }
}

}  // namespace glint
