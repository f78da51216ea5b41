#include "platform/Browser.h"
#include "platform/Application.h"

#include "platform/Errors.h"
#include "platform/StringList.h"

#include <QCoreApplication>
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
#include <algorithm>
#include <memory>

namespace {
// A page that answers nothing within this bound counts as a failing document call, so a hung
// renderer cannot hold the window for ever.
constexpr int kReadTimeoutMs = 20000;
} // namespace

// The page's images as read at one moment, valid until an event is handled that could run code
// able to change the page: a timer, a queued call, input, a deletion. The engine's own work
// (its message pump, its internal calls, the answer to the read itself) and painting and layout
// of widgets cannot, and leave the snapshot valid. Unknown events always end it, so an engine
// whose internals are named otherwise only costs more reads.
class TWebBrowser::ImageSnapshot : public QObject {
public:
    explicit ImageSnapshot(QWebEnginePage *page) : m_page(page) {}
    ~ImageSnapshot() override { invalidate(); }

    struct Read {
        int first = 0;
        int length = 0;
        QVariantList items; // name, src, name, src, ... from position first on
        explicit Read(int first, const QVariantMap &answer)
            : first(first), length(answer.value(QStringLiteral("length")).toInt()),
              items(answer.value(QStringLiteral("items")).toList())
        {
        }
        Read() = default;
        bool covers(int index) const
        {
            return index >= first && (index >= length || qsizetype(index - first) * 2 + 1 < items.size());
        }
        Images at(int index) const
        {
            Images images;
            images.length = length;
            images.found = index < length;
            if (images.found) {
                const qsizetype i = qsizetype(index - first) * 2;
                images.item = {items[i].toString(), items[i + 1].toString()};
            }
            return images;
        }
    };

    bool find(int index, Images &out)
    {
        if (!m_valid || m_epoch != Application::MessagesEpoch() || !m_read.covers(index))
            return false;
        out = m_read.at(index);
        ++m_answers;
        return true;
    }

    // Elements the next read takes: twice the calls the last one answered, but no fewer than
    // half of what it took. A snapshot ended early by handled messages then costs little more
    // than what it answered, one that is used up grows back to a full block, and one cut short
    // once (a loop handles messages at its first step) does not start the next from one
    // element again. A walk through the images reads each element about twice, beyond the
    // halving steps from one block down.
    int readSize() const
    {
        if (m_answers == 0)
            return ImageReadElements;
        return std::clamp(std::max(2 * m_answers, m_taken / 2), 1, ImageReadElements);
    }

    // Before the read goes to the page: events from here on decide whether it may be kept.
    void beginRead()
    {
        invalidate();
        m_answers = 1; // the call that asks for the read
        m_clean = true;
        m_answerPending = true;
        m_pageCalls = 0;
        m_answerInPageCall = false;
        qApp->installEventFilter(this);
        m_watching = true;
    }

    // The read's answer arrives; called from the answer's callback.
    void answered()
    {
        if (m_answerPending && m_pageCalls > 0 && m_lastPageCall == m_events)
            m_answerInPageCall = true;
    }

    // Keeps the read when nothing that could change the page was handled while it ran.
    void endRead(const Read &read)
    {
        m_answerPending = false;
        m_taken = int(read.items.size() / 2);
        if (!m_clean || m_pageCalls > (m_answerInPageCall ? 1 : 0)) {
            invalidate();
            return;
        }
        m_valid = true;
        m_epoch = Application::MessagesEpoch();
        m_read = read;
    }

    bool reading() const { return m_answerPending; }

    void invalidate()
    {
        m_answerPending = false;
        m_valid = false;
        m_clean = false;
        m_read = Read();
        if (m_watching) {
            qApp->removeEventFilter(this);
            m_watching = false;
        }
    }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        ++m_events;
        // The answer to the read arrives as a queued call on the page, and so may someone
        // else's: which one it was is known once the answer is there.
        if (m_answerPending && receiver == m_page && event->type() == QEvent::MetaCall) {
            ++m_pageCalls;
            m_lastPageCall = m_events;
            return false;
        }
        if (!harmless(receiver, event)) {
            if (m_answerPending)
                m_clean = false;
            else
                invalidate();
        }
        return false;
    }

private:
    bool harmless(QObject *receiver, QEvent *event)
    {
        switch (event->type()) {
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::LayoutRequest:
        case QEvent::Polish:
        case QEvent::PolishRequest:
        case QEvent::ChildAdded:
        case QEvent::ChildPolished:
        case QEvent::ChildRemoved:
        case QEvent::Move:
        case QEvent::Resize:
            return true;
        default:
            break;
        }
        const char *name = receiver->metaObject()->className();
        return qstrcmp(name, "QWebEngineMessagePumpScheduler") == 0
               || qstrncmp(name, "QtWebEngineCore::", 17) == 0
               || (event->type() == QEvent::Timer && receiver->inherits("QQuickWidget"));
    }

    QWebEnginePage *m_page;
    bool m_valid = false;
    quint64 m_epoch = 0;
    bool m_clean = false;
    bool m_answerPending = false;
    int m_events = 0;      // events seen, as a clock
    int m_pageCalls = 0;   // queued calls on the page while the read waited
    int m_lastPageCall = 0;
    bool m_answerInPageCall = false;
    bool m_watching = false;
    int m_answers = 0; // calls answered by the last read, itself included
    int m_taken = 0;   // elements the last read took
    Read m_read;
};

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
    m_images = std::make_unique<ImageSnapshot>(m_view->page());
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // A load asked for while another one runs takes its place: the engine then reports the two
    // as one load, which started before the request, so only its end is seen.
    connect(m_view->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        m_images->invalidate();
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
    m_images->invalidate();
    m_requested = true;
    m_requestedWhileLoading = m_view->page()->isLoading();
    m_view->load(url);
}

QWebEngineView *TWebBrowser::view() const
{
    m_images->invalidate();
    return m_view;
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
    // Any other use of the browser may change the page.
    if (!m_images->reading())
        m_images->invalidate();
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
    QPointer<ImageSnapshot> images(m_images.get());
    m_view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                  [answer, loopGuard, images](const QVariant &v) {
                                      if (images)
                                          images->answered();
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
    if (Images images; m_images->find(index, images))
        return images;
    const int items = m_images->readSize();
    m_images->beginRead();
    QVariantMap read;
    try {
        // The element asked for is always taken; the ones after it only while the names and
        // addresses taken stay within the budget, so long addresses cannot make one read long.
        read = evaluate(QStringLiteral("(function(i,k,b){var c=document.images,n=c.length,r=[],s=0;"
                                       "for(var j=i;j<n&&j<i+k&&(j==i||s<b);++j){"
                                       "var e=c[j],m=e.name,a=e.src;s+=m.length+a.length;r.push(m,a);}"
                                       "return {length:n,items:r,characters:s};})(%1,%2,%3)")
                            .arg(index)
                            .arg(items)
                            .arg(ImageReadCharacters))
                   .toMap();
    } catch (...) {
        m_images->invalidate();
        throw;
    }
    // Also when the snapshot cannot be kept, it answers this call.
    const ImageSnapshot::Read snapshot(index, read);
    m_images->endRead(snapshot);
    const qint64 characters = read.value(QStringLiteral("characters")).toLongLong();
    ++m_imageReads.reads;
    m_imageReads.elements += snapshot.items.size() / 2;
    m_imageReads.characters += characters;
    m_imageReads.largest = std::max(m_imageReads.largest, characters);
    return snapshot.at(index);
}

TWebBrowser::ImageReads TWebBrowser::ImagesRead() const
{
    return m_imageReads;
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
