#include "platform/Browser.h"

#include "platform/Errors.h"
#include "platform/StringList.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <memory>

namespace {
// A page that answers nothing within this bound counts as a failing document call, so a hung
// renderer cannot hold the window for ever.
constexpr int kReadTimeoutMs = 20000;
} // namespace

// The page hooks: the page's own dialogs respect Silent, and every new window is first offered
// to NewWindow2.
class TWebBrowser::Page : public QWebEnginePage {
public:
    Page(TWebBrowser *owner) : QWebEnginePage(owner), m_owner(owner) {}

protected:
    void javaScriptAlert(const QUrl &origin, const QString &msg) override
    {
        if (!m_owner->m_silent)
            QWebEnginePage::javaScriptAlert(origin, msg);
    }
    bool javaScriptConfirm(const QUrl &origin, const QString &msg) override
    {
        return m_owner->m_silent ? false : QWebEnginePage::javaScriptConfirm(origin, msg);
    }
    bool javaScriptPrompt(const QUrl &origin, const QString &msg, const QString &defaultValue,
                          QString *result) override
    {
        return m_owner->m_silent ? false : QWebEnginePage::javaScriptPrompt(origin, msg, defaultValue, result);
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override
    {
        if (!m_owner->m_silent)
            QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
    }
    QWebEnginePage *createWindow(WebWindowType) override
    {
        bool cancel = false;
        emit m_owner->NewWindow2(cancel);
        // Without a refusal the request still opens nothing: the program has no second browser
        // window to offer.
        return nullptr;
    }

private:
    TWebBrowser *m_owner;
};

TWebBrowser::TWebBrowser(QWidget *parent) : QWidget(parent)
{
    m_view = new QWebEngineView(this);
    m_view->setPage(new Page(this));
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // A load asked for while another one runs takes its place: the engine then reports the two
    // as one load, which started before the request, so only its end is seen.
    connect(m_view->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            m_hasDocument = true;
            m_requested = false;
        } else if (m_requestedWhileLoading) {
            m_requested = false;
        }
    });
}

TWebBrowser::~TWebBrowser() = default;

void TWebBrowser::Navigate(const QString &urlOrPath)
{
    QUrl url;
    if (QFileInfo(urlOrPath).isAbsolute() && !urlOrPath.contains(QLatin1String("://")))
        url = QUrl::fromLocalFile(urlOrPath);
    else
        url = QUrl::fromUserInput(urlOrPath, QDir::currentPath());
    m_requested = true;
    m_requestedWhileLoading = m_view->page()->isLoading();
    m_view->load(url);
}

bool TWebBrowser::Busy() const
{
    return m_requested || m_view->page()->isLoading();
}

void TWebBrowser::SetSilent(bool silent)
{
    m_silent = silent;
}

bool TWebBrowser::Silent() const
{
    return m_silent;
}

void TWebBrowser::SetPreviewMode(bool preview)
{
    QWebEngineSettings *s = m_view->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, !preview);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, !preview);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
}

bool TWebBrowser::HasDocument() const
{
    return m_hasDocument;
}

QVariant TWebBrowser::evaluate(const QString &expression)
{
    if (!m_hasDocument)
        throw EIntfCastError();
    // The answer arrives through the event loop; the state outlives this call in case the
    // answer comes after the time bound.
    struct Answer {
        bool done = false;
        QVariant value;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    QPointer<QEventLoop> loopGuard(&loop);
    const QString script =
        QStringLiteral("(function(){var t=document.contentType;"
                       "if(t!=='text/html'&&t!=='application/xhtml+xml')return {html:false};"
                       "return {html:true,value:(%1)};})()")
            .arg(expression);
    m_view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                  [answer, loopGuard](const QVariant &v) {
                                      answer->done = true;
                                      answer->value = v;
                                      if (loopGuard)
                                          loopGuard->quit();
                                  });
    if (!answer->done) {
        QTimer::singleShot(kReadTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!answer->done)
        throw Exception(QStringLiteral("The page did not answer"));
    const QVariantMap map = answer->value.toMap();
    if (!map.value(QStringLiteral("html")).toBool())
        throw EIntfCastError();
    return map.value(QStringLiteral("value"));
}

int TWebBrowser::ImagesLength()
{
    return evaluate(QStringLiteral("document.images.length")).toInt();
}

TWebBrowser::Images TWebBrowser::ImagesWithItem(int index)
{
    const QVariantMap m =
        evaluate(QStringLiteral("(function(i){var c=document.images,e=c[i];"
                                "return e?{length:c.length,found:true,name:e.name,src:e.src}"
                                ":{length:c.length,found:false};})(%1)")
                     .arg(index))
            .toMap();
    Images images;
    images.length = m.value(QStringLiteral("length")).toInt();
    images.found = m.value(QStringLiteral("found")).toBool();
    if (images.found)
        images.item = {m.value(QStringLiteral("name")).toString(), m.value(QStringLiteral("src")).toString()};
    return images;
}

TWebBrowser::Image TWebBrowser::ImageItem(int index)
{
    const Images images = ImagesWithItem(index);
    if (!images.found)
        throw EListError::OutOfBounds(index);
    return images.item;
}

QString TWebBrowser::RootOuterText()
{
    // Chromium gives outerText of an element as its rendered text (innerText).
    return evaluate(QStringLiteral("document.documentElement?document.documentElement.outerText:''")).toString();
}

QString TWebBrowser::RootOuterHTML()
{
    return evaluate(QStringLiteral("document.documentElement?document.documentElement.outerHTML:''")).toString();
}

void TWebBrowser::ScrollBy(int x, int y)
{
    evaluate(QStringLiteral("(window.scrollBy(%1,%2),0)").arg(x).arg(y));
}

int TWebBrowser::ScrollY()
{
    return evaluate(QStringLiteral("Math.round(window.scrollY)")).toInt();
}

QString TWebBrowser::LocationURL() const
{
    return m_view->url().toString();
}
