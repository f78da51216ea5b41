#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>
#include <memory>

class QWebEngineView;

// The embedded browser: a QWebEngineView with the few operations the program uses.
// Navigate returns at once; the document reads are synchronous and process no user input.
class TWebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TWebBrowser(QWidget *parent = nullptr);
    ~TWebBrowser() override;

    struct Image {
        QString name; // the name attribute, normally empty
        QString src;  // the address as the browser resolved it, absolute
    };

    // Starts loading a web address or a local file path and returns at once.
    void Navigate(const QString &urlOrPath);
    // Silent: the page's own dialogs (alerts, confirms, prompts, script errors) are not shown.
    void SetSilent(bool silent);
    bool Silent() const;
    // Preview browsers show local pages only: no script, no access from local pages to other files.
    void SetPreviewMode(bool preview);

    // False until the first page has begun to load.
    bool HasDocument() const;
    // The document reads raise EIntfCastError ("Interface not supported") when the document
    // shown is not HTML.
    int ImagesLength();
    Image ImageItem(int index);
    // The images' number and the one at index (when there is one), read together in one call.
    struct Images {
        int length = 0;
        bool found = false;
        Image item;
    };
    // Consecutive calls are answered from one read of the page for as long as nothing can have
    // changed it in between (no event that could run other code was handled, no other use of
    // the browser), so they give the images as they stand at each call.
    Images ImagesWithItem(int index);
    // One read takes the element asked for, then the ones after it while the names and
    // addresses taken so far come to fewer than this many characters, and never more than
    // this many elements.
    static constexpr int ImageReadCharacters = 256 * 1024;
    static constexpr int ImageReadElements = 256;
    // For tests and diagnostics: what the reads of ImagesWithItem have taken from the page.
    struct ImageReads {
        qint64 reads = 0;
        qint64 elements = 0;   // elements whose name and src were taken
        qint64 characters = 0; // the characters of those names and srcs
        qint64 largest = 0;    // the most characters one read took
    };
    ImageReads ImagesRead() const;
    QString RootOuterText();
    QString RootOuterHTML();
    void ScrollBy(int x, int y);
    int ScrollY(); // the document's vertical scroll position (for tests and diagnostics)
    QString LocationURL() const;
    // True from Navigate until the page it asked for has finished loading (or failed).
    bool Busy() const;

    // For tests and diagnostics. Taking it counts as a use of the browser that may change the
    // page; a page pointer kept from it and used between two reads, with no event handled in
    // between, is not noticed by ImagesWithItem.
    QWebEngineView *view() const;

signals:
    // A page asks for a new window; a handler sets cancel to true to open none.
    void NewWindow2(bool &cancel);

private:
    // Runs an expression on the HTML document shown and waits for its value.
    QVariant evaluate(const QString &expression);

    class ImageSnapshot;
    std::unique_ptr<ImageSnapshot> m_images;
    ImageReads m_imageReads;
    QWebEngineView *m_view = nullptr;
    bool m_silent = false;
    bool m_hasDocument = false;
    // Navigate was called and its load has not been seen to start (or end) yet.
    bool m_requested = false;
    bool m_requestedWhileLoading = false;
    class Page;
    friend class Page;
};
