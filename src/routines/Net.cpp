// The one place that speaks libcurl: page fetches and picture downloads.
#include "routines/Routines.h"

#include "platform/StringList.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringDecoder>
#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <optional>

namespace NetLimits {
int connectTimeoutSeconds = 30;
int stallSeconds = 60;
qint64 maxPageBytes = qint64(64) << 20;
qint64 maxPictureBytes = qint64(1) << 30;
}

namespace {

// One connection and name cache for the whole process, as the platform's client keeps one,
// so repeated requests to a host reuse the connection; and one cookie store, held in memory
// only, so a site that sets a cookie before it serves a page, or a picture, gets it back.
class SharedCache {
public:
    SharedCache()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_share = curl_share_init();
        if (!m_share)
            return; // transfers then run unshared, each thread's handle keeping its own
        // Without its locks the share must not be used from several threads at all.
        if (curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &SharedCache::lock) != CURLSHE_OK
            || curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &SharedCache::unlock) != CURLSHE_OK
            || curl_share_setopt(m_share, CURLSHOPT_USERDATA, this) != CURLSHE_OK) {
            curl_share_cleanup(m_share);
            m_share = nullptr;
            return;
        }
        // What the library cannot share stays with each handle.
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        m_cookiesShared = curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) == CURLSHE_OK;
    }
    SharedCache(const SharedCache &) = delete;
    SharedCache &operator=(const SharedCache &) = delete;
    CURLSH *handle() const { return m_share; }
    bool cookiesShared() const { return m_cookiesShared; }

private:
    static void lock(CURL *, curl_lock_data data, curl_lock_access, void *self)
    {
        static_cast<SharedCache *>(self)->m_locks[size_t(data) % kLocks].lock();
    }
    static void unlock(CURL *, curl_lock_data data, void *self)
    {
        static_cast<SharedCache *>(self)->m_locks[size_t(data) % kLocks].unlock();
    }

    static constexpr size_t kLocks = CURL_LOCK_DATA_LAST;
    CURLSH *m_share = nullptr;
    bool m_cookiesShared = false;
    std::array<std::mutex, kLocks> m_locks;
};

SharedCache &sharedCache()
{
    // Intentionally never destroyed: transfers may still run while statics are torn down.
    static SharedCache *cache = new SharedCache;
    return *cache;
}

// A thread's transfer handle, kept from one transfer to the next: creating a handle for every
// picture costs more than a small picture's transfer over a kept connection.
class EasyHandle {
public:
    EasyHandle() = default;
    ~EasyHandle()
    {
        if (m_curl)
            curl_easy_cleanup(m_curl);
    }
    EasyHandle(const EasyHandle &) = delete;
    EasyHandle &operator=(const EasyHandle &) = delete;

    CURL *curl() const { return m_curl; }

    // Clears the last transfer's options for the next one.
    void reset()
    {
        release();
        if (m_curl)
            curl_easy_reset(m_curl);
    }

    // Turns the cookie engine on for one transfer. An empty name reads no file; no jar is
    // ever written.
    bool startCookies()
    {
        if (curl_easy_setopt(m_curl, CURLOPT_COOKIEFILE, "") != CURLE_OK)
            return false;
        m_cookieFiles = true;
        // A line the library refuses is one cookie lost, not a failed transfer.
        if (!sharedCache().cookiesShared())
            for (const QByteArray &line : std::as_const(m_ownCookies))
                curl_easy_setopt(m_curl, CURLOPT_COOKIELIST, line.constData());
        return true;
    }

    // Gives back what a transfer set that a reset would lose without freeing: libcurl before
    // 8.0.0 drops the list of cookie file names on reset, so each transfer would leave it behind.
    // Turning the list off keeps a shared store as it is but empties a handle's own, so
    // without a shared store the cookies are copied out first and set again on the next transfer.
    void release() noexcept
    {
        if (!m_cookieFiles)
            return;
        if (!sharedCache().cookiesShared()) {
            curl_slist *cookies = nullptr;
            if (curl_easy_getinfo(m_curl, CURLINFO_COOKIELIST, &cookies) == CURLE_OK) {
                try {
                    QList<QByteArray> kept;
                    for (const curl_slist *c = cookies; c; c = c->next)
                        kept.append(QByteArray(c->data));
                    m_ownCookies.swap(kept);
                } catch (...) {
                    m_ownCookies.clear();
                }
            }
            curl_slist_free_all(cookies);
        }
        curl_easy_setopt(m_curl, CURLOPT_COOKIEFILE, static_cast<const char *>(nullptr));
        m_cookieFiles = false;
    }

private:
    CURL *m_curl = curl_easy_init();
    bool m_cookieFiles = false;      // a cookie file name is set on the handle
    QList<QByteArray> m_ownCookies;  // without a shared store: this thread's cookies between transfers
};

// The thread's handle, reset for one transfer and given back on every way out of it.
class Transfer {
public:
    Transfer() : m_easy(handle()) { m_easy.reset(); }
    ~Transfer() { m_easy.release(); }
    Transfer(const Transfer &) = delete;
    Transfer &operator=(const Transfer &) = delete;

    EasyHandle &easy() const { return m_easy; }
    CURL *curl() const { return m_easy.curl(); }

private:
    static EasyHandle &handle()
    {
        sharedCache(); // sets the library up before the thread's first handle
        thread_local EasyHandle easy;
        return easy;
    }
    EasyHandle &m_easy;
};

// Only an address written with its own http or https scheme and a host is fetched: libcurl
// would otherwise guess a scheme for bare text such as "_jpg" and send a name lookup for it.
bool hasWebScheme(const QString &url)
{
    qsizetype rest = -1;
    if (url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        rest = 7;
    else if (url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        rest = 8;
    return rest > 0 && rest < url.size() && url.at(rest) != u'/';
}

// A transfer set up the way both routines need it; the caller adds the sinks. An option the
// library refuses leaves the transfer unmade rather than made without it.
bool prepare(const Transfer &transfer, const QString &url, QByteArray &urlBytes)
{
    CURL *curl = transfer.curl();
    if (!curl || !hasWebScheme(url))
        return false;
    // Blanks are escaped as the platform's client does; libcurl refuses them raw and escapes
    // other characters outside ASCII itself.
    urlBytes = url.toUtf8().replace(' ', "%20");
    bool ok = true;
    auto set = [&](CURLoption option, auto value) { ok = ok && curl_easy_setopt(curl, option, value) == CURLE_OK; };
    if (CURLSH *share = sharedCache().handle())
        set(CURLOPT_SHARE, share);
    ok = ok && transfer.easy().startCookies();
    set(CURLOPT_URL, urlBytes.constData());
    set(CURLOPT_USERAGENT, "Internet Explorer 6.0");
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 20L);
    // Addresses come from outside pages: never let one reach a file, an FTP server and the like.
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_CONNECTTIMEOUT, long(NetLimits::connectTimeoutSeconds));
    // A server that trickles a few bytes now and then would pass a limit of one byte a second
    // for good; anything this slow for the whole stall period counts as stalled.
    set(CURLOPT_LOW_SPEED_LIMIT, long(NetLimits::stallBytesPerSecond));
    set(CURLOPT_LOW_SPEED_TIME, long(NetLimits::stallSeconds));
    return ok;
}

// A character set a page may be read in, kept by the label it was opened with: Qt gives no
// name for some sets it decodes (the Thai ones among them), so the label is what opens it again.
struct Charset {
    QByteArray label; // empty for the locale's codec

    QStringDecoder decoder(QStringConverter::Flags flags = QStringConverter::Flag::Default) const
    {
        return label.isEmpty() ? QStringDecoder(QStringConverter::System, flags)
                               : QStringDecoder(label.constData(), flags);
    }
};

// The character set for a declared label; GBK and GB2312 pages are read as GB18030, their
// superset, since pages labelled so often hold characters beyond them. None when the label
// names no character set that can be read.
std::optional<Charset> charsetFor(QByteArrayView label)
{
    QByteArray name = label.trimmed().toByteArray().toLower();
    if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
        name = name.mid(1, name.size() - 2).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    static const QByteArrayView chinese[] = {"gbk", "gb2312", "gb_2312", "gb_2312-80", "x-gbk", "cp936",
                                             "csgb2312", "gb18030"};
    if (std::find(std::begin(chinese), std::end(chinese), name) != std::end(chinese))
        name = "GB18030";
    Charset charset{name};
    if (!charset.decoder().isValid())
        return std::nullopt;
    return charset;
}

// The charset parameter of a Content-Type value, or of a meta tag's text.
std::optional<Charset> charsetIn(QByteArrayView text)
{
    const QByteArray lower = text.toByteArray().toLower();
    for (qsizetype at = lower.indexOf("charset"); at >= 0; at = lower.indexOf("charset", at + 7)) {
        qsizetype i = at + 7;
        auto skipBlanks = [&] {
            while (i < lower.size() && (lower[i] == ' ' || lower[i] == '\t' || lower[i] == '\r' || lower[i] == '\n'))
                ++i;
        };
        skipBlanks();
        if (i >= lower.size() || lower[i] != '=')
            continue;
        ++i;
        skipBlanks();
        if (i < lower.size() && (lower[i] == '"' || lower[i] == '\''))
            ++i;
        const qsizetype from = i;
        while (i < lower.size() && (std::isalnum(uchar(lower[i])) || QByteArrayView("-_.:").contains(lower[i])))
            ++i;
        if (auto charset = charsetFor(QByteArrayView(lower).sliced(from, i - from)))
            return charset;
    }
    return std::nullopt;
}

// A <meta charset> or http-equiv declaration among the first bytes of a page. Only a tag that
// ends within those bytes counts; one left open counts only when the body itself ends there.
std::optional<Charset> declaredInPage(QByteArrayView head, bool bodyEndsHere)
{
    const QByteArray lower = head.toByteArray().toLower();
    for (qsizetype at = lower.indexOf("<meta"); at >= 0; at = lower.indexOf("<meta", at + 5)) {
        qsizetype close = lower.indexOf('>', at);
        if (close < 0) {
            if (!bodyEndsHere)
                break;
            close = lower.size();
        }
        if (auto charset = charsetIn(QByteArrayView(lower).sliced(at, close - at)))
            return charset;
    }
    return std::nullopt;
}

// Where a body may be cut so that the decoder is between characters, with no sequence open:
// after a byte that can never be part of a multi-byte sequence in the character set.
enum class CutAfter {
    AnyByte,   // one byte, one character
    Ascii,     // UTF-8: bytes below 0x80
    Controls,  // ASCII-based sets: 0x00-0x2F is never a lead or trail byte
    Nowhere,   // UTF-16/32, sets that shift state, sets not known here: decoded in one call
};

CutAfter cutsFor(const Charset &charset, const QStringDecoder &decoder)
{
    // The set's own name where Qt gives one (it knows the aliases), else the label it was opened by.
    const char *known = decoder.name();
    const QByteArray name = known ? QByteArray(known).toLower()
                            : charset.label.isEmpty() ? QByteArray("locale")
                                                      : charset.label.toLower();
    if (name == "utf-8" || name == "locale") // the locale's codec is UTF-8 on this platform
        return CutAfter::Ascii;
    if (name == "iso-8859-1" || name == "us-ascii")
        return CutAfter::AnyByte;
    // The Thai labels are ones Qt gives no name, so they stand here as labels.
    static const QByteArrayView ascii[] = {"gb18030", "gbk", "big5", "big5-hkscs", "shift_jis", "windows-31j",
                                           "euc-jp", "euc-kr", "ksc_5601", "macintosh", "cesu-8",
                                           "tis-620", "tis620", "x-windows-874", "ms874"};
    if (std::find(std::begin(ascii), std::end(ascii), name) != std::end(ascii) || name.startsWith("windows-")
        || name.startsWith("iso-8859-") || name.startsWith("koi8-"))
        return CutAfter::Controls;
    return CutAfter::Nowhere;
}

// Decodes the body as it arrives, so a large page is held once as bytes-in-flight and once
// as text, never as a full byte copy plus the text. The character set is the one the response
// declares, else the one the page declares near its top, else the locale's codec; the first
// bytes wait until the page's own declaration has been looked for.
//
// The decoder is only ever handed bytes that end between characters: a sequence left open by
// one call and broken by the next loses a byte in the decoder, so the same body would give
// different text depending on how the network split it. The bytes after the last safe cut wait
// for the next piece.
struct PageSink {
    static constexpr qsizetype kDeclarationWindow = 4096;

    CURL *curl = nullptr;
    Charset charset;
    std::optional<QStringDecoder> decoder;
    CutAfter cuts = CutAfter::Nowhere;
    QByteArray held; // the first bytes until the decoder is chosen, then the bytes after the last cut
    QString text;
    qint64 received = 0;
    bool tooLong = false;
    bool failed = false; // the text could not be held
    bool started = false;

    // Nothing may be thrown through the library: it would be left mid-transfer.
    static size_t write(char *data, size_t size, size_t count, void *self) noexcept
    {
        auto *sink = static_cast<PageSink *>(self);
        try {
            return sink->take(data, size * count);
        } catch (...) {
            sink->failed = true;
            return 0; // ends the transfer
        }
    }

    size_t take(char *data, size_t n)
    {
        received += qint64(n);
        if (received > NetLimits::maxPageBytes) {
            tooLong = true;
            return 0; // ends the transfer
        }
        if (!started)
            start();
        const QByteArrayView piece(data, qsizetype(n));
        if (!decoder) {
            held.append(piece);
            if (held.size() > kDeclarationWindow)
                settle(false);
            return n;
        }
        feed(piece);
        return n;
    }

    void start()
    {
        started = true;
        curl_off_t length = -1;
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0
            && length <= NetLimits::maxPageBytes)
            text.reserve(qsizetype(length));
        const char *type = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
            choose(charsetIn(type));
    }

    void choose(const std::optional<Charset> &chosen)
    {
        if (!chosen)
            return;
        charset = *chosen;
        decoder = charset.decoder();
        cuts = cutsFor(charset, *decoder);
    }

    // The end of the last byte in the piece after which the body may be cut; 0 when none.
    qsizetype lastCut(QByteArrayView piece) const
    {
        if (cuts == CutAfter::AnyByte)
            return piece.size();
        if (cuts == CutAfter::Nowhere)
            return 0;
        const uchar below = cuts == CutAfter::Ascii ? 0x80 : 0x30;
        for (qsizetype i = piece.size(); i > 0; --i)
            if (uchar(piece[i - 1]) < below)
                return i;
        return 0;
    }

    void feed(QByteArrayView piece)
    {
        const qsizetype cut = lastCut(piece);
        if (cut == 0) {
            held.append(piece);
            return;
        }
        if (held.isEmpty()) {
            text.append(decoder->decode(piece.first(cut)));
        } else {
            held.append(piece.first(cut));
            text.append(decoder->decode(held));
            held.clear();
        }
        held.append(piece.sliced(cut));
    }

    // Chooses the decoder from the first bytes, when the response named none, and decodes them.
    void settle(bool bodyEnded)
    {
        if (decoder)
            return;
        choose(declaredInPage(QByteArrayView(held).first(std::min(held.size(), kDeclarationWindow)),
                              bodyEnded && held.size() <= kDeclarationWindow));
        if (!decoder)
            choose(Charset{});
        QByteArray first;
        first.swap(held);
        feed(first);
    }

    // Decodes what is still held. A body that stops inside a sequence ends in U+FFFD, as a
    // sequence broken anywhere else in it shows: a line break after it breaks it in the same
    // call and is taken off again.
    void finish()
    {
        settle(true);
        if (held.isEmpty())
            return;
        if (cuts == CutAfter::Nowhere) {
            QStringDecoder whole = charset.decoder(QStringConverter::Flag::Stateless);
            text.append(whole.isValid() ? whole.decode(held) : decoder->decode(held));
        } else {
            held.append('\n');
            QString rest = decoder->decode(held);
            if (rest.endsWith(u'\n'))
                rest.chop(1);
            text.append(rest);
        }
        held.clear();
    }
};

struct HeaderSink {
    QByteArray block;
    bool failed = false;
    static size_t write(char *data, size_t size, size_t count, void *self) noexcept
    {
        auto *sink = static_cast<HeaderSink *>(self);
        const size_t n = size * count;
        const QByteArrayView line(data, qsizetype(n));
        try {
            if (line.startsWith("HTTP/")) // a new response (after a redirect) starts a new block
                sink->block.clear();
            sink->block.append(line);
        } catch (...) {
            sink->failed = true;
            return 0;
        }
        return n;
    }
};

struct FileSink {
    QFile *file = nullptr;
    qint64 received = 0;
    static size_t write(char *data, size_t size, size_t count, void *self)
    {
        auto *sink = static_cast<FileSink *>(self);
        const qint64 n = qint64(size * count);
        sink->received += n;
        if (sink->received > NetLimits::maxPictureBytes)
            return 0; // a body without end ends the transfer
        return sink->file->write(data, n) == n ? size_t(n) : 0;
    }
};

// The file a download goes to until it is complete; removed unless committed.
class PartFile {
public:
    explicit PartFile(const QString &dest) : m_dest(dest)
    {
        static std::atomic<quint64> counter{0};
        const QFileInfo info(dest);
        // Put together in one pass: a folder or file name may itself hold "%1" and the like.
        file.setFileName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.'
                         + QString::number(QCoreApplication::applicationPid()) + u'-'
                         + QString::number(counter.fetch_add(1)) + QStringLiteral(".part"));
    }
    ~PartFile()
    {
        if (m_opened && !m_committed) {
            file.close();
            QFile::remove(file.fileName());
        }
    }
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

    // Fails when the folder is missing; the file gets the usual mode for new files.
    bool open()
    {
        m_opened = file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
        return m_opened;
    }

    bool commit()
    {
        file.close();
        if (file.error() != QFileDevice::NoError)
            return false;
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(file.fileName().toStdU16String()),
                                std::filesystem::path(QFileInfo(m_dest).absoluteFilePath().toStdU16String()), error);
        m_committed = !error;
        return m_committed;
    }

    QFile file;

private:
    QString m_dest;
    bool m_opened = false;
    bool m_committed = false;
};

} // namespace

QString UrlGetStr(const QString &URL, bool ShowHeaders)
{
    try {
        const Transfer transfer;
        CURL *curl = transfer.curl();
        QByteArray urlBytes;
        if (!prepare(transfer, URL, urlBytes))
            return QString();
        PageSink body;
        body.curl = curl;
        HeaderSink headers;
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &PageSink::write);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        if (ShowHeaders) {
            curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &HeaderSink::write);
            curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headers);
        }
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(NetLimits::maxPageBytes));
        // The status is not checked and a broken transfer keeps what arrived; only a page too
        // long to hold is a failed fetch.
        const CURLcode result = curl_easy_perform(curl);
        if (body.tooLong || body.failed || headers.failed || result == CURLE_FILESIZE_EXCEEDED)
            return QString();
        body.finish();
        if (ShowHeaders && !headers.block.isEmpty())
            return FromLocalCodec(headers.block) + body.text;
        return std::move(body.text);
    } catch (...) {
        return QString();
    }
}

bool DownloadFile(const QString &Source, const QString &Dest)
{
    // The system reads a path only up to a NUL, so such a path would name another file.
    if (Dest.contains(QChar(0)))
        return false;
    try {
        const Transfer transfer;
        CURL *curl = transfer.curl();
        QByteArray urlBytes;
        if (!prepare(transfer, Source, urlBytes))
            return false;
        // Written beside Dest under a hidden name and renamed over it only when complete.
        // (No flush to disk: the platform's download service does not force one either.)
        PartFile part(Dest);
        if (!part.open())
            return false;
        FileSink sink{&part.file};
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &FileSink::write);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(NetLimits::maxPictureBytes));
        if (curl_easy_perform(curl) != CURLE_OK)
            return false;
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        return status < 400 && part.commit();
    } catch (...) {
        return false;
    }
}
