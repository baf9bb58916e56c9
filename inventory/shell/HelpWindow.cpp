#include "shell/HelpWindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "shell/AppIdentity.h"
#include "shell/HelpBrowser.h"

namespace {

// The books' address in the collection: qthelp://<namespace>/<virtual folder>/<book>/<page>.
const QString kHelpRoot = QStringLiteral("qthelp://example.qivara.qiv/help/");
const QSize kDefaultSize(900, 660);

// The widget of a top-level window.
QWidget* WidgetOf(const QWindow* window) {
    if (window)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window)
                return w;
    return nullptr;
}

// The window a re-homed help window goes back to when its dialog closes: the dialog's own
// parent window, else the window it was shown above, else the program's main window (a visible
// top-level window that is no dialog).
QWidget* WindowBelow(QWidget* dialog, const QWidget* help) {
    if (dialog->parentWidget())
        return dialog->parentWidget()->window();
    if (QWidget* below =
            WidgetOf(dialog->windowHandle() ? dialog->windowHandle()->transientParent() : nullptr))
        return below;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != help && w != dialog && w->isVisible() && !qobject_cast<QDialog*>(w) &&
            !w->isModal())
            return w;
    return nullptr;
}

}  // namespace

// A dialog-type window: only those are transient for another window at the window-system level
// (X11: WM_TRANSIENT_FOR), which keeps the help window stacked above the window it belongs to;
// with the buttons of a main window, as it is one to read in.
THelpWindow::THelpWindow(const QString& collectionFile, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("QIV Help"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    OpenEngine(collectionFile);

    m_browser = new THelpBrowser(m_engine, this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));

    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("btnHelpBack"));
    m_back->setText(QStringLiteral("Back"));
    m_back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    m_back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back->setShortcut(QKeySequence::Back);
    m_back->setEnabled(false);
    m_forward = new QToolButton(this);
    m_forward->setObjectName(QStringLiteral("btnHelpForward"));
    m_forward->setText(QStringLiteral("Forward"));
    m_forward->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    m_forward->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_forward->setShortcut(QKeySequence::Forward);
    m_forward->setEnabled(false);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabsHelp"));
    if (m_engine) {
        QHelpContentWidget* contents = m_engine->contentWidget();
        contents->setObjectName(QStringLiteral("HelpContents"));
        contents->setHeaderHidden(true);
        connect(contents, &QHelpContentWidget::linkActivated, this,
                [this](const QUrl& url) { m_browser->setSource(url); });
        // The contents show where the page shown stands in the books.
        connect(m_browser, &QTextBrowser::sourceChanged, contents, [contents](const QUrl& url) {
            const QModelIndex at = contents->indexOf(url.adjusted(QUrl::RemoveFragment));
            if (at.isValid())
                contents->setCurrentIndex(at);
        });
        // The books open at their first level.
        connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, contents,
                [contents] { contents->expandToDepth(0); });
        m_tabs->addTab(contents, QStringLiteral("Contents"));
        m_tabs->addTab(CreateIndexTab(), QStringLiteral("Index"));
        m_tabs->addTab(CreateSearchTab(), QStringLiteral("Search"));
        // A tab chosen is a tab to type in: its field takes the keys.
        connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
            if (tab == 1)
                m_indexFilter->setFocus(Qt::TabFocusReason);
            else if (tab == 2)
                m_engine->searchEngine()->queryWidget()->setFocus(Qt::TabFocusReason);
        });
    } else {
        auto* missing =
            new QLabel(QStringLiteral("The contents, index and search of the help books are not "
                                      "installed."),
                       m_tabs);
        missing->setWordWrap(true);
        missing->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        m_tabs->addTab(missing, QStringLiteral("Contents"));
    }

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({320, 580});

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);
    resize(kDefaultSize);
}

void THelpWindow::OpenEngine(const QString& collectionFile) {
    if (collectionFile.isEmpty())
        return;
    auto* engine = new QHelpEngine(collectionFile, this);
    engine->setReadOnly(false);  // the search index is written beside the collection
    engine->setUsesFilterEngine(true);
    // Made before the set-up, so that the set-up's end starts indexing on the engine's own
    // thread; an index already up to date is kept.
    QHelpSearchEngine* search = engine->searchEngine();
    connect(search, &QHelpSearchEngine::indexingStarted, this, [this] { SetIndexing(true); });
    connect(search, &QHelpSearchEngine::indexingFinished, this, [this] { SetIndexing(false); });
    m_indexing = true;  // until the indexer has said it is done
    if (!engine->setupData()) {
        qWarning("Help collection %s: %s", qPrintable(collectionFile), qPrintable(engine->error()));
        delete engine;
        m_indexing = false;
        return;
    }
    m_engine = engine;
    // Once more in case the set-up's signal came before the search engine listened; a second
    // request while one is pending is dropped.
    search->scheduleIndexDocumentation();
}

QWidget* THelpWindow::CreateIndexTab() {
    auto* tab = new QWidget(this);
    m_indexFilter = new QLineEdit(tab);
    m_indexFilter->setObjectName(QStringLiteral("edtHelpIndex"));
    m_indexFilter->setClearButtonEnabled(true);
    QHelpIndexWidget* index = m_engine->indexWidget();
    index->setObjectName(QStringLiteral("HelpIndex"));
    connect(m_indexFilter, &QLineEdit::textChanged, index,
            [index](const QString& text) { index->filterIndices(text); });
    connect(m_indexFilter, &QLineEdit::returnPressed, index,
            &QHelpIndexWidget::activateCurrentItem);
    connect(
        index, &QHelpIndexWidget::documentActivated, this,
        [this](const QHelpLink& document, const QString&) { m_browser->setSource(document.url); });
    // A keyword of several pages opens the first; the others are a click away in the index.
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& documents, const QString&) {
                if (!documents.isEmpty())
                    m_browser->setSource(documents.first().url);
            });
    auto* label = new QLabel(QStringLiteral("&Look for:"), tab);
    label->setBuddy(m_indexFilter);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(label);
    layout->addWidget(m_indexFilter);
    layout->addWidget(index, 1);
    return tab;
}

QWidget* THelpWindow::CreateSearchTab() {
    auto* tab = new QWidget(this);
    QHelpSearchEngine* search = m_engine->searchEngine();
    QHelpSearchQueryWidget* query = search->queryWidget();
    query->setObjectName(QStringLiteral("HelpSearchQuery"));
    query->setCompactMode(true);
    QHelpSearchResultWidget* results = search->resultWidget();
    results->setObjectName(QStringLiteral("HelpSearchResults"));
    m_indexingLabel = new QLabel(QStringLiteral("Indexing..."), tab);
    m_indexingLabel->setObjectName(QStringLiteral("lblHelpIndexing"));
    connect(query, &QHelpSearchQueryWidget::search, this, &THelpWindow::Search);
    connect(results, &QHelpSearchResultWidget::requestShowLink, this,
            [this](const QUrl& url) { m_browser->setSource(url); });
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(query);
    layout->addWidget(m_indexingLabel);
    layout->addWidget(results, 1);
    SetIndexing(m_indexing);
    return tab;
}

void THelpWindow::SetIndexing(bool indexing) {
    m_indexing = indexing;
    if (m_indexingLabel)
        m_indexingLabel->setVisible(indexing);
    // A search on a half-built index would find half the pages.
    if (m_engine)
        m_engine->searchEngine()->queryWidget()->setEnabled(!indexing);
}

void THelpWindow::Search() {
    if (m_engine && !m_indexing) {
        QHelpSearchEngine* search = m_engine->searchEngine();
        search->search(search->queryWidget()->searchInput());
    }
}

QUrl THelpWindow::UrlOf(const QString& pageFile) const {
    const QString relative = QDir(qiv::HelpFolder()).relativeFilePath(pageFile);
    if (m_engine && !relative.startsWith(QStringLiteral(".."))) {
        const QUrl url(kHelpRoot + relative);
        if (m_engine->findFile(url).isValid())
            return url;
    }
    return QUrl::fromLocalFile(pageFile);
}

void THelpWindow::ShowPage(const QUrl& url, QWidget* asker) {
    if (m_browser->source() == url)
        m_browser->reload();
    else
        m_browser->setSource(url);
    ShowOver(asker);
}

void THelpWindow::ShowOver(QWidget* asker) {
    QWidget* owner = asker ? asker->window() : QApplication::activeWindow();
    if (QWidget* modal = QApplication::activeModalWidget())
        owner = modal;
    if (owner == this)
        owner = m_owner;
    const bool placed = isVisible() && owner == m_owner;
    SetOwner(owner);
    if (!placed)
        PlaceOver(owner);
    KeepOnScreen();
    show();
    raise();
    activateWindow();
}

void THelpWindow::SetOwner(QWidget* owner) {
    if (owner == m_owner && (!owner || windowHandle()->transientParent() == owner->windowHandle()))
        return;
    if (m_owner)
        m_owner->removeEventFilter(this);
    m_owner = owner;
    // Whether a modal dialog blocks a window is worked out when the window is shown, and the
    // window system learns of the new parent (X11: WM_TRANSIENT_FOR) only when it is mapped.
    const bool wasVisible = isVisible();
    const QPoint at = pos();
    if (wasVisible)
        hide();
    create();
    if (owner) {
        if (!owner->windowHandle())
            owner->winId();  // its window, to hang the help window on
        owner->installEventFilter(this);
    }
    windowHandle()->setTransientParent(owner ? owner->windowHandle() : nullptr);
    if (wasVisible) {
        move(at);
        show();
    }
}

void THelpWindow::PlaceOver(QWidget* owner) {
    const QRect ownerFrame = owner ? owner->frameGeometry() : QRect();
    QScreen* target = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (target && target != screen())
        setScreen(target);
    if (!isVisible())
        resize(kDefaultSize);
    QRect frame = frameGeometry();
    if (ownerFrame.isValid())
        frame.moveCenter(ownerFrame.center());
    else if (target)
        frame.moveCenter(target->availableGeometry().center());
    move(frame.topLeft());
}

void THelpWindow::KeepOnScreen() {
    QScreen* on = m_owner ? m_owner->screen() : screen();
    if (!on)
        return;
    const QRect area = on->availableGeometry();
    // The frame around the client area, as the window manager drew it last (none before the
    // first showing, when the next check after the show puts it right).
    const QRect outer = frameGeometry();
    const QMargins frame(geometry().left() - outer.left(), geometry().top() - outer.top(),
                         outer.right() - geometry().right(), outer.bottom() - geometry().bottom());
    const QSize room(area.width() - frame.left() - frame.right(),
                     area.height() - frame.top() - frame.bottom());
    if (width() > room.width() || height() > room.height())
        resize(qMin(width(), room.width()), qMin(height(), room.height()));
    QRect wanted = frameGeometry();
    if (wanted.right() > area.right())
        wanted.moveRight(area.right());
    if (wanted.bottom() > area.bottom())
        wanted.moveBottom(area.bottom());
    if (wanted.left() < area.left())
        wanted.moveLeft(area.left());
    if (wanted.top() < area.top())
        wanted.moveTop(area.top());
    if (wanted.topLeft() != outer.topLeft())
        move(wanted.topLeft());
}

void THelpWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window manager adds its frame once the window is up: check again with it.
    QTimer::singleShot(50, this, [this] {
        if (isVisible())
            KeepOnScreen();
    });
}

bool THelpWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_owner && event->type() == QEvent::Hide) {
        // The dialog is closing (and may be deleted right after): go back to the window below
        // it once it is gone from the screen.
        QPointer<QWidget> below = WindowBelow(m_owner, this);
        m_owner->removeEventFilter(this);
        QTimer::singleShot(0, this, [this, below] {
            if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != this)
                SetOwner(QApplication::activeModalWidget());
            else
                SetOwner(below);
        });
    }
    return QWidget::eventFilter(watched, event);
}
