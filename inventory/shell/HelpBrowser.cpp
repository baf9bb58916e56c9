#include "shell/HelpBrowser.h"

#include <QHelpEngineCore>

namespace {

bool IsHelpUrl(const QUrl& url) {
    return url.scheme() == QLatin1String("qthelp");
}

}  // namespace

THelpBrowser::THelpBrowser(QHelpEngineCore* engine, QWidget* parent)
    : QTextBrowser(parent), m_engine(engine) {
    // Every link of the books stays in this window; none is handed to another program.
    setOpenExternalLinks(false);
    setOpenLinks(true);
}

QVariant THelpBrowser::loadResource(int type, const QUrl& name) {
    if (!IsHelpUrl(name))
        return QTextBrowser::loadResource(type, name);
    if (!m_engine)
        return QVariant();
    const QUrl file = m_engine->findFile(name);
    if (!file.isValid())
        return QVariant();
    // Pages, style sheet and pictures alike: QTextDocument reads them from their bytes.
    return m_engine->fileData(file);
}

void THelpBrowser::doSetSource(const QUrl& link, QTextDocument::ResourceType type) {
    // A relative link is a page of the book shown.
    const QUrl url = link.isRelative() && !source().isEmpty() ? source().resolved(link) : link;
    const bool help = IsHelpUrl(url);
    if (!help && !url.isLocalFile() && !url.isEmpty() && !url.isRelative())
        return;  // the books link to nothing outside themselves
    if (help && m_engine) {
        // A link between the books names the page as the collection knows it, so that Back,
        // Forward and source() see one address per page.
        QUrl found = m_engine->findFile(url);
        if (found.isValid()) {
            found.setFragment(url.fragment());
            QTextBrowser::doSetSource(found, type);
            return;
        }
    }
    QTextBrowser::doSetSource(url, type);
}
