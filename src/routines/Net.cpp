// The one place that speaks libcurl: page fetches and picture downloads.
#include "routines/Routines.h"

#include "platform/StringList.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringDecoder>
#include <curl/curl.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <mutex>

namespace NetLimits {
int connectTimeoutSeconds = 30;
int stallSeconds = 60;
}

namespace {

// One connection and name cache for the whole process, as the platform's client keeps one,
// so repeated requests to a host reuse the connection.
class SharedCache {
public:
    SharedCache()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_share = curl_share_init();
        curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &SharedCache::lock);
        curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &SharedCache::unlock);
        curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    SharedCache(const SharedCache &) = delete;
    SharedCache &operator=(const SharedCache &) = delete;
    CURLSH *handle() const { return m_share; }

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
    std::array<std::mutex, kLocks> m_locks;
};

SharedCache &sharedCache()
{
    // Intentionally never destroyed: transfers may still run while statics are torn down.
    static SharedCache *cache = new SharedCache;
    return *cache;
}

struct EasyHandle {
    CURL *curl = curl_easy_init();
    ~EasyHandle() { curl_easy_cleanup(curl); }
    EasyHandle() = default;
    EasyHandle(const EasyHandle &) = delete;
    EasyHandle &operator=(const EasyHandle &) = delete;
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

// A transfer set up the way both routines need it; the caller adds the sinks.
bool prepare(CURL *curl, const QString &url, QByteArray &urlBytes)
{
    if (!curl || !hasWebScheme(url))
        return false;
    // Blanks are escaped as the platform's client does; libcurl refuses them raw and escapes
    // other characters outside ASCII itself.
    urlBytes = url.toUtf8().replace(' ', "%20");
    curl_easy_setopt(curl, CURLOPT_SHARE, sharedCache().handle());
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Internet Explorer 6.0");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 20L);
    // Addresses come from outside pages: never let one reach a file, an FTP server and the like.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(NetLimits::connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(NetLimits::stallSeconds));
    return true;
}

// Decodes the body as it arrives, so a large page is held once as bytes-in-flight and once
// as text, never as a full byte copy plus the text.
struct PageSink {
    CURL *curl = nullptr;
    QStringDecoder decoder{QStringConverter::System};
    QString text;
    bool reserved = false;

    static size_t write(char *data, size_t size, size_t count, void *self)
    {
        auto *sink = static_cast<PageSink *>(self);
        const size_t n = size * count;
        if (!sink->reserved) {
            sink->reserved = true;
            curl_off_t length = -1;
            if (curl_easy_getinfo(sink->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK
                && length > 0 && length < (curl_off_t(1) << 30))
                sink->text.reserve(qsizetype(length));
        }
        sink->text.append(sink->decoder.decode(QByteArrayView(data, qsizetype(n))));
        return n;
    }
};

struct HeaderSink {
    QByteArray block;
    static size_t write(char *data, size_t size, size_t count, void *self)
    {
        auto *sink = static_cast<HeaderSink *>(self);
        const size_t n = size * count;
        const QByteArrayView line(data, qsizetype(n));
        if (line.startsWith("HTTP/")) // a new response (after a redirect) starts a new block
            sink->block.clear();
        sink->block.append(line);
        return n;
    }
};

struct FileSink {
    QFile *file = nullptr;
    static size_t write(char *data, size_t size, size_t count, void *self)
    {
        auto *sink = static_cast<FileSink *>(self);
        const qint64 n = qint64(size * count);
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
        file.setFileName(QStringLiteral("%1/.%2.%3-%4.part")
                             .arg(info.absolutePath(), info.fileName())
                             .arg(QCoreApplication::applicationPid())
                             .arg(counter.fetch_add(1)));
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

// One handle per thread, reset before each transfer: creating a handle for every picture costs
// more than a small picture's transfer over a kept connection.
CURL *freshHandle()
{
    thread_local EasyHandle easy;
    if (easy.curl)
        curl_easy_reset(easy.curl);
    return easy.curl;
}

} // namespace

QString UrlGetStr(const QString &URL, bool ShowHeaders)
{
    try {
        struct { CURL *curl; } easy{freshHandle()};
        QByteArray urlBytes;
        if (!prepare(easy.curl, URL, urlBytes))
            return QString();
        PageSink body;
        body.curl = easy.curl;
        HeaderSink headers;
        curl_easy_setopt(easy.curl, CURLOPT_WRITEFUNCTION, &PageSink::write);
        curl_easy_setopt(easy.curl, CURLOPT_WRITEDATA, &body);
        if (ShowHeaders) {
            curl_easy_setopt(easy.curl, CURLOPT_HEADERFUNCTION, &HeaderSink::write);
            curl_easy_setopt(easy.curl, CURLOPT_HEADERDATA, &headers);
        }
        // The status is not checked and a broken transfer keeps what arrived.
        curl_easy_perform(easy.curl);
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
        struct { CURL *curl; } easy{freshHandle()};
        QByteArray urlBytes;
        if (!prepare(easy.curl, Source, urlBytes))
            return false;
        // Written beside Dest under a hidden name and renamed over it only when complete.
        // (No flush to disk: the platform's download service does not force one either.)
        PartFile part(Dest);
        if (!part.open())
            return false;
        FileSink sink{&part.file};
        curl_easy_setopt(easy.curl, CURLOPT_WRITEFUNCTION, &FileSink::write);
        curl_easy_setopt(easy.curl, CURLOPT_WRITEDATA, &sink);
        if (curl_easy_perform(easy.curl) != CURLE_OK)
            return false;
        long status = 0;
        curl_easy_getinfo(easy.curl, CURLINFO_RESPONSE_CODE, &status);
        return status < 400 && part.commit();
    } catch (...) {
        return false;
    }
}
