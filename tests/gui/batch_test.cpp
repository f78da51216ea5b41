// Batch main pictures and batch product descriptions, run through the real buttons against
// product pages of the four sites served on loopback.
#include "support/core/QtPrinters.h"
#include "support/gui/MainWindowFixture.h"

#include "Unitsave.h"
#include "Unitvexa.h"
#include "platform/Dialogs.h"
#include "platform/StringList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/inotify.h>
#include <unistd.h>

namespace
{

QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString Main = QStringLiteral("主图");
const QString Colour = QStringLiteral("颜色图");
const QString Desc = QStringLiteral("描述");
const QString DescFile = QStringLiteral("[源描述].txt");

// Folder names of the fixture pages' titles.
const QString TaobaoFolder = S("夏季连衣裙-女装-新款-淘宝网");
const QString TmallFolder = S("真丝衬衫-tmall.com天猫");
const QString JdFolder = S("【京东】智能手表 黑色");
const QString AliFolder = S("不锈钢保温杯 批发-阿里巴巴");

// Expected files of one subfolder: file name -> path on the test server whose bytes it holds.
using Files = QMap<QString, QString>;

class BatchTest : public MainWindowFixture
{
  protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        host = QStringLiteral("127.0.0.1:%1").arg(server->port());
        // Pictures of the fixture pages, each with bytes of its own.
        for (const char *path :
             {"/tb/a.jpg", "/tb/b.jpg", "/tb/c.jpg", "/tb/d1.jpg", "/tb/d2.gif", "/tm/p1_60x60q90.jpg", "/tm/p2.png",
              "/tm/red.jpg", "/tm/d1.png", "/jd/imgzone/s54x54_w1.jpg", "/jd/imgzone/s54x54_w2.jpg",
              "/jd/n5/s54x54_w1.jpg", "/jd/n5/s54x54_w2.jpg", "/jd/n5/d1.jpg", "/jd/imgzone/d1.jpg", "/ali/cup1.jpg",
              "/ali/cup2.jpg", "/ali/d1.jpg", "/ali/d2.gif"})
            server->serve(QString::fromUtf8(path), picture(QString::fromUtf8(path)), "image/jpeg");
        serveFixture(QStringLiteral("/tb/item.htm"), QStringLiteral("taobao.html"));
        serveFixture(QStringLiteral("/tm/item.htm"), QStringLiteral("tmall.html"));
        serveFixture(QStringLiteral("/jd/100001.html"), QStringLiteral("jd.html"));
        serveFixture(QStringLiteral("/ali/offer/1.html"), QStringLiteral("alibaba.html"));
        serveFixture(QStringLiteral("/dsc/tb/desc.js"), QStringLiteral("taobao-desc.js"));
        serveFixture(QStringLiteral("/dsc/tm/desc.js"), QStringLiteral("tmall-desc.js"));
        serveFixture(QStringLiteral("/d.3.cn/desc/imgzone/100001"), QStringLiteral("jd-desc.js"));
        serveFixture(QStringLiteral("/img.alicdn.com/tfscom/offer1.desc"), QStringLiteral("alibaba-desc.js"));
    }

    static QByteArray picture(const QString &path)
    {
        return "picture " + path.toUtf8() + "\n" + TestHttpServer::generatedBytes(3000);
    }

    QString withHost(const QString &text) const
    {
        QString s = text;
        return s.replace(QStringLiteral("@HOST@"), host);
    }

    QByteArray fixture(const QString &name) const
    {
        QFile f(TestHttpServer::fixturePath(QStringLiteral("batch/") + name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return withHost(QString::fromUtf8(f.readAll())).toUtf8();
    }

    void serveFixture(const QString &path, const QString &name) { server->serve(path, fixture(name)); }

    // A fixture page under another title.
    void serveWithTitle(const QString &path, const QString &name, const QByteArray &title)
    {
        QByteArray page = fixture(name);
        const int start = page.indexOf("<title>") + 7;
        page.replace(start, page.indexOf("</title>") - start, title);
        server->serve(path, page);
    }

    QString url(const QString &pathAndQuery) const { return server->url(pathAndQuery); }

  public:
    // Product addresses carry their site's domain key in the query.
    QString taobaoItem() const { return url(QStringLiteral("/tb/item.htm?id=1&taobao.com")); }
    QString tmallItem() const { return url(QStringLiteral("/tm/item.htm?id=2&tmall.com")); }
    QString jdItem() const { return url(QStringLiteral("/jd/100001.html?jd.com")); }
    QString aliItem() const { return url(QStringLiteral("/ali/offer/1.html?1688.com")); }

  protected:
    void runMain(const QStringList &lines)
    {
        click(window()->btn15);
        window()->mmo1->setPlainText(lines.join(u'\n'));
        click(window()->btn5);
    }

    void runDescriptions(const QStringList &lines)
    {
        click(window()->btn14);
        window()->mmomiaoshu->setPlainText(lines.join(u'\n'));
        click(window()->btn6);
    }

    QString folder(const QString &product, const QString &sub = QString()) const
    {
        return sub.isEmpty() ? saveRoot() + u'/' + product : saveRoot() + u'/' + product + u'/' + sub;
    }

    // Names in code-unit order.
    static QStringList entries(const QString &dir)
    {
        QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        names.sort();
        return names;
    }

    static QByteArray bytesOf(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // The subfolder holds exactly the expected files, each with its picture's bytes.
    void expectFiles(const QString &dir, const Files &expected) const
    {
        EXPECT_TRUE(QDir(dir).exists()) << dir.toStdString();
        EXPECT_EQ(entries(dir), QStringList(expected.keys())) << dir.toStdString();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_EQ(bytesOf(dir + u'/' + it.key()), picture(it.value()))
                << dir.toStdString() << "/" << it.key().toStdString();
    }

    QStringList errors() const { return dialogs->texts(QStringLiteral("error")); }
    QStringList messages() const { return dialogs->texts(QStringLiteral("message")); }

    QString host;
};

struct MainCase {
    const char *name;
    QString (BatchTest::*address)() const;
    QString folder;
    Files main, colour;
};

// Numbers count every item left after clean-up and de-duplication: markup between the
// addresses takes a number and writes no file.
const MainCase mainCases[] = {
    {"taobao",
     &BatchTest::taobaoItem,
     TaobaoFolder,
     {{"1.jpg", "/tb/a.jpg"}, {"4.jpg", "/tb/b.jpg"}},
     {{"1.jpg", "/tb/c.jpg"}, {"4.jpg", "/tb/a.jpg"}}},
    // The png address keeps the markup after it and fails; the colour size remainder fails too.
    {"tmall", &BatchTest::tmallItem, TmallFolder, {{"2.jpg", "/tm/p1_60x60q90.jpg"}}, {{"1.jpg", "/tm/red.jpg"}}},
    // "京东" in the title: every "n5" becomes "imgzone".
    {"jd",
     &BatchTest::jdItem,
     JdFolder,
     {{"2.jpg", "/jd/imgzone/s54x54_w1.jpg"}, {"5.jpg", "/jd/imgzone/s54x54_w2.jpg"}},
     {}},
    {"1688", &BatchTest::aliItem, AliFolder, {{"2.jpg", "/ali/cup1.jpg"}, {"4.jpg", "/ali/cup2.jpg"}}, {}},
};

TEST_F(BatchTest, MainPicturesOfTheFourSites)
{
    window()->AddRow(QStringLiteral("NO.1"), QStringLiteral("http://x/a.jpg"), QString(), QString());
    QStringList lines;
    for (const MainCase &c : mainCases)
        lines << (this->*c.address)();
    runMain(lines);

    EXPECT_EQ(errors(), QStringList());
    EXPECT_EQ(messages(), QStringList{S("批量主图采集完毕！")});
    EXPECT_EQ(dialogs->shown.value(0).title, S("提示信息"));
    EXPECT_EQ(shell->opened, QStringList{saveRoot()});
    EXPECT_EQ(window()->RowCount(), 0);
    EXPECT_EQ(window()->lbl8->text(), AliFolder);

    QStringList folders;
    for (const MainCase &c : mainCases) {
        SCOPED_TRACE(c.name);
        folders << c.folder;
        EXPECT_EQ(entries(folder(c.folder)), (QStringList{Main, Colour}));
        expectFiles(folder(c.folder, Main), c.main);
        expectFiles(folder(c.folder, Colour), c.colour);
    }
    folders.sort();
    EXPECT_EQ(entries(saveRoot()), folders);
    // The title is shown with its separators replaced but not trimmed.
    runMain({taobaoItem()});
    EXPECT_EQ(window()->lbl8->text(), S("\r\n夏季连衣裙-女装-新款-淘宝网 "));
    EXPECT_EQ(window()->lblzhang->text(), QStringLiteral("5")); // the colour list's last position
}

struct DescCase {
    const char *name;
    QString (BatchTest::*address)() const;
    QString folder;
    Files main, colour, desc;
    const char *saved; // the description document as saved
};

// The description addresses stand first in "主图": one of them (Tmall, JD, 1688) makes the
// gallery start at 1, two (Taobao) at 2.
const DescCase descCases[] = {
    {"taobao",
     &BatchTest::taobaoItem,
     TaobaoFolder,
     {{"2.jpg", "/tb/a.jpg"}, {"3.jpg", "/tb/b.jpg"}},
     {{"0.jpg", "/tb/c.jpg"}, {"2.jpg", "/tb/a.jpg"}},
     {{"0.jpg", "/tb/d1.jpg"}, {"1.gif", "/tb/d2.gif"}},
     "<p><img src=\"http://@HOST@/tb/d1.jpg\" align=\"absmiddle\"><img src=\"http://@HOST@/tb/d2.gif\"></p>"
     "<a href=\"http://@HOST@/shop\">店铺</a>\r\n"},
    {"tmall",
     &BatchTest::tmallItem,
     TmallFolder,
     {{"1.jpg", "/tm/p1_60x60q90.jpg"}},
     {{"0.jpg", "/tm/red.jpg"}},
     {{"0.png", "/tm/d1.png"}},
     "<p><img src=\"http://@HOST@/tm/d1.png\"></p>\r\n"},
    // "京东": main items (the description address included) rewritten, description pictures
    // completed with "http:" and not rewritten.
    {"jd",
     &BatchTest::jdItem,
     JdFolder,
     {{"1.jpg", "/jd/imgzone/s54x54_w1.jpg"}, {"3.jpg", "/jd/imgzone/s54x54_w2.jpg"}},
     {},
     {{"0.jpg", "/jd/n5/d1.jpg"}},
     "showdesc({\"date\":1,\"content\":\"<p><img data-lazyload=\\\"//@HOST@/jd/n5/d1.jpg\\\"></p>\"})\r\n"},
    {"1688",
     &BatchTest::aliItem,
     AliFolder,
     {{"1.jpg", "/ali/cup1.jpg"}, {"2.jpg", "/ali/cup2.jpg"}},
     {},
     {{"0.jpg", "/ali/d1.jpg"}, {"1.gif", "/ali/d2.gif"}},
     "var offer_details={\"content\":\"<p><img src=\\\"http://@HOST@/ali/d1.jpg\\\"><img "
     "src=\\\"http://@HOST@/ali/d2.gif\\\"></p>\"};\r\n"},
};

TEST_F(BatchTest, DescriptionsOfTheFourSites)
{
    window()->AddRow(QStringLiteral("NO.1"), QStringLiteral("http://x/a.jpg"), QString(), QString());
    QStringList lines;
    for (const DescCase &c : descCases)
        lines << (this->*c.address)();
    runDescriptions(lines);

    EXPECT_EQ(errors(), QStringList());
    EXPECT_EQ(messages(), QStringList{S("批量描述、主图、颜色图采集完毕！")});
    EXPECT_EQ(shell->opened, QStringList{saveRoot()});
    EXPECT_EQ(window()->RowCount(), 0);
    EXPECT_EQ(window()->lblmiaoshubiaoti->text(), AliFolder);

    for (const DescCase &c : descCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(entries(folder(c.folder)), (QStringList{DescFile, Main, Desc, Colour}));
        expectFiles(folder(c.folder, Main), c.main);
        expectFiles(folder(c.folder, Colour), c.colour);
        expectFiles(folder(c.folder, Desc), c.desc);
        EXPECT_EQ(bytesOf(folder(c.folder, DescFile)), ToLocalCodec(withHost(S(c.saved))));
    }
    // The gauge and lblzhang show the last loop (the 1688 description pictures) at its end,
    // and paint again.
    EXPECT_EQ(window()->lblzhang->text(), QStringLiteral("1"));
    EXPECT_EQ(window()->g1->MaxValue(), 2);
    EXPECT_EQ(window()->g1->Progress(), 2);
    EXPECT_TRUE(window()->g1->updatesEnabled());
    EXPECT_TRUE(window()->lblzhang->updatesEnabled());
    // The Taobao page names two description addresses; only the first is fetched.
    EXPECT_TRUE(server->requests().contains(QStringLiteral("/dsc/tb/desc.js")));
    EXPECT_FALSE(server->requests().contains(QStringLiteral("/dsc/tb/desc-https.js")));
}

// The sites often send pages and description documents in GBK: titles, folder names and the
// saved description come out as the pages wrote them, the same as from UTF-8 pages.
TEST_F(BatchTest, GbkPagesAndDescriptionsKeepTheirText)
{
    QStringEncoder gbk("GBK");
    const auto inGbk = [&](const QString &name) {
        QString text = QString::fromUtf8(fixture(name));
        text.replace(QLatin1String("charset=\"utf-8\""), QLatin1String("charset=\"gbk\""));
        return QByteArray(gbk.encode(text));
    };
    for (const auto &[path, name] : {std::pair{"/tb/item.htm", "taobao.html"}, {"/tm/item.htm", "tmall.html"},
                                     {"/jd/100001.html", "jd.html"}, {"/ali/offer/1.html", "alibaba.html"}})
        server->serve(QString::fromUtf8(path), inGbk(QString::fromUtf8(name)), "text/html");
    for (const auto &[path, name] :
         {std::pair{"/dsc/tb/desc.js", "taobao-desc.js"}, {"/dsc/tm/desc.js", "tmall-desc.js"},
          {"/d.3.cn/desc/imgzone/100001", "jd-desc.js"}, {"/img.alicdn.com/tfscom/offer1.desc", "alibaba-desc.js"}})
        server->serve(QString::fromUtf8(path), inGbk(QString::fromUtf8(name)), "application/javascript; charset=GBK");

    QStringList lines;
    for (const DescCase &c : descCases)
        lines << (this->*c.address)();
    runDescriptions(lines);

    EXPECT_EQ(errors(), QStringList());
    QStringList folders;
    for (const DescCase &c : descCases)
        folders << c.folder;
    folders.sort();
    EXPECT_EQ(entries(saveRoot()), folders);
    for (const DescCase &c : descCases) {
        SCOPED_TRACE(c.name);
        expectFiles(folder(c.folder, Main), c.main);
        expectFiles(folder(c.folder, Desc), c.desc);
        EXPECT_EQ(bytesOf(folder(c.folder, DescFile)), ToLocalCodec(withHost(S(c.saved))));
    }

    QTemporaryDir mainRoot;
    saveDialog()->edtdir->setText(mainRoot.path());
    runMain(lines);
    EXPECT_EQ(errors(), QStringList());
    EXPECT_EQ(entries(mainRoot.path()), folders);
    for (const MainCase &c : mainCases) {
        SCOPED_TRACE(c.name);
        expectFiles(mainRoot.filePath(c.folder + u'/' + Main), c.main);
        expectFiles(mainRoot.filePath(c.folder + u'/' + Colour), c.colour);
    }
    EXPECT_EQ(window()->lbl8->text(), AliFolder);
    EXPECT_EQ(window()->lblmiaoshubiaoti->text(), AliFolder);
}

// Without a description address the first gallery picture is number 0 in "主图" and is also
// what is fetched as the description document.
TEST_F(BatchTest, WithoutDescriptionAddressTheFirstGalleryPictureIsTheDocument)
{
    QByteArray page = fixture(QStringLiteral("tmall.html"));
    page.replace("/dsc/tm/desc.js", "/desc/tm/desc.js");
    server->serve(QStringLiteral("/tm/nodesc.htm"), page);

    runDescriptions({url(QStringLiteral("/tm/nodesc.htm"))});

    EXPECT_EQ(errors(), QStringList());
    expectFiles(folder(TmallFolder, Main), {{"0.jpg", "/tm/p1_60x60q90.jpg"}});
    EXPECT_EQ(server->requests().filter(QStringLiteral("/tm/p1_60x60q90.jpg")).size(), 2);
    EXPECT_TRUE(QFile::exists(folder(TmallFolder, DescFile)));
    EXPECT_EQ(server->requests().filter(QStringLiteral("desc.js")), QStringList());
}

// A page whose title and address name different sites: the address picks the markers, the
// title alone decides the JD rewrite.
TEST_F(BatchTest, MainPicturesRewriteByTitleNotByAddress)
{
    QByteArray page = fixture(QStringLiteral("jd.html"));
    page.replace(QString::fromUtf8("【京东】智能手表 黑色").toUtf8(), "Smart watch");
    server->serve(QStringLiteral("/jd/plain.html"), page);
    QByteArray tb = fixture(QStringLiteral("taobao.html"));
    tb.replace("/tb/a.jpg", "/jd/n5/s54x54_w1.jpg");
    tb.replace(QString::fromUtf8("淘宝网").toUtf8(), QString::fromUtf8("京东").toUtf8());
    server->serve(QStringLiteral("/tb/jdtitle.htm"), tb);

    runMain({url(QStringLiteral("/jd/plain.html?jd.com")), url(QStringLiteral("/tb/jdtitle.htm?taobao.com"))});

    EXPECT_EQ(errors(), QStringList());
    expectFiles(folder(QStringLiteral("Smart watch"), Main),
                {{"2.jpg", "/jd/n5/s54x54_w1.jpg"}, {"5.jpg", "/jd/n5/s54x54_w2.jpg"}});
    const QString jdTitled = S("夏季连衣裙-女装-新款-京东");
    expectFiles(folder(jdTitled, Main), {{"1.jpg", "/jd/imgzone/s54x54_w1.jpg"}, {"4.jpg", "/tb/b.jpg"}});
    expectFiles(folder(jdTitled, Colour), {{"1.jpg", "/tb/c.jpg"}, {"4.jpg", "/jd/imgzone/s54x54_w1.jpg"}});
}

// Two pages with one title share a folder: the later page replaces the files of the same
// numbers and the others stay.
TEST_F(BatchTest, SameTitleTwiceSharesOneFolder)
{
    QByteArray second = fixture(QStringLiteral("taobao.html"));
    second.replace("/tb/b.jpg", "/tb/c.jpg");
    second.replace("<li><img data-src=\"//" + host.toUtf8() + "/tb/a.jpg_60x60.jpg\"></li></ul>", "</ul>");
    server->serve(QStringLiteral("/tb/again.htm"), second);

    runMain({taobaoItem(), url(QStringLiteral("/tb/again.htm?taobao.com"))});

    EXPECT_EQ(entries(saveRoot()), QStringList{TaobaoFolder});
    // The second page's gallery: a.jpg at 1, c.jpg at 4; the first page's b.jpg at 4 is replaced.
    expectFiles(folder(TaobaoFolder, Main), {{"1.jpg", "/tb/a.jpg"}, {"4.jpg", "/tb/c.jpg"}});
}

TEST_F(BatchTest, SameTitleTwiceKeepsTheEarlierHigherNumbers)
{
    // The second turn's page lists one gallery picture only: number 4 of the first turn stays.
    QByteArray second = fixture(QStringLiteral("taobao.html"));
    second.replace("/tb/a.jpg", "/tb/d1.jpg");
    const QByteArray shortGallery = "<li><img data-src=\"//" + host.toUtf8() + "/tb/d1.jpg_60x60.jpg\"></li></ul>";
    const int start = second.indexOf("<li>");
    const int end = second.indexOf("</ul>") + 5;
    second.replace(start, end - start, shortGallery);
    server->serve(QStringLiteral("/tb/short.htm"), second);

    runDescriptions({taobaoItem(), url(QStringLiteral("/tb/short.htm?taobao.com"))});

    EXPECT_EQ(errors(), QStringList());
    expectFiles(folder(TaobaoFolder, Main), {{"2.jpg", "/tb/d1.jpg"}, {"3.jpg", "/tb/b.jpg"}});
}

// An existing product folder is used as it is: a missing subfolder is not made, and the
// pictures meant for it are not written.
TEST_F(BatchTest, ExistingProductFolderIsNotCompleted)
{
    ASSERT_TRUE(QDir(saveRoot()).mkpath(TaobaoFolder + u'/' + Colour));
    runMain({taobaoItem()});
    EXPECT_EQ(errors(), QStringList());
    EXPECT_EQ(entries(folder(TaobaoFolder)), QStringList{Colour});
    expectFiles(folder(TaobaoFolder, Colour), mainCases[0].colour);
}

// An empty save root (a cancelled folder choice) cannot hold product folders: the batch ends
// at its first product with the folder-creation error.
TEST_F(BatchTest, EmptySaveRootEndsTheBatch)
{
    saveDialog()->edtdir->setText(QString());
    runMain({taobaoItem(), tmallItem()});
    EXPECT_EQ(errors(), QStringList{QStringLiteral("Unable to create directory.")});
    EXPECT_EQ(messages(), QStringList());
    EXPECT_EQ(shell->opened, QStringList());
    EXPECT_EQ(server->requests().filter(QStringLiteral("/tm/")), QStringList());

    runDescriptions({tmallItem()});
    EXPECT_EQ(errors().size(), 2);
    EXPECT_EQ(server->requests().filter(QStringLiteral("/dsc/")), QStringList());
}

// The batch handles window messages between its steps: edits made meanwhile count from the next
// product on. The line count stays as it was at the start; a line is read at its turn.
TEST_F(BatchTest, EditsDuringARunCountFromTheNextProduct)
{
    QTemporaryDir otherRoot;
    ASSERT_TRUE(otherRoot.isValid());
    click(window()->btn15);
    window()->mmo1->setPlainText(QStringList{taobaoItem(), tmallItem()}.join(u'\n'));
    // Runs at the batch's first message handling, within the first product.
    QTimer::singleShot(0, window(), [&] {
        saveDialog()->edtdir->setText(otherRoot.path());
        window()->mmo1->setPlainText(QStringList{taobaoItem(), jdItem(), aliItem()}.join(u'\n'));
    });
    click(window()->btn5);

    EXPECT_EQ(errors(), QStringList());
    EXPECT_EQ(entries(saveRoot()), QStringList{TaobaoFolder});
    EXPECT_EQ(entries(otherRoot.path()), QStringList{JdFolder});
    EXPECT_EQ(server->requests().filter(QStringLiteral("/tm/")), QStringList());
    EXPECT_EQ(server->requests().filter(QStringLiteral("/ali/")), QStringList());
    EXPECT_EQ(shell->opened, QStringList{otherRoot.path()});
}

// "E:/" names no drive here: the product folders go under the working directory, and that
// folder, not the text "E:/", is what the desktop is asked to open.
TEST_F(BatchTest, RelativeSaveRootOpensTheFolderWrittenInto)
{
    const struct {
        const char *label;
        bool descriptions;
        QStringList subfolders;
    } modes[] = {{"main pictures", false, {Main, Colour}}, {"descriptions", true, {DescFile, Main, Desc, Colour}}};
    saveDialog()->edtdir->setText(QStringLiteral("E:/"));
    const QString written = QDir(workDir()).filePath(QStringLiteral("E:"));
    for (const auto &mode : modes) {
        SCOPED_TRACE(mode.label);
        shell->opened.clear();
        ASSERT_TRUE(!QFileInfo::exists(written) || QDir(written).removeRecursively());

        if (mode.descriptions)
            runDescriptions({tmallItem()});
        else
            runMain({tmallItem()});

        EXPECT_EQ(errors(), QStringList());
        ASSERT_EQ(shell->opened.size(), 1);
        const QString opened = shell->opened.first();
        EXPECT_TRUE(QDir::isAbsolutePath(opened)) << opened.toStdString();
        EXPECT_EQ(QFileInfo(opened), QFileInfo(written)) << opened.toStdString();
        EXPECT_EQ(entries(opened), QStringList{TmallFolder});
        EXPECT_EQ(entries(opened + u'/' + TmallFolder), mode.subfolders);
    }
    EXPECT_EQ(entries(saveRoot()), QStringList());
}

// The fetch gets the line as it stands; the site is recognised from the trimmed line.
TEST_F(BatchTest, LineWithTrailingBlanksIsFetchedAsItStands)
{
    runMain({taobaoItem() + QStringLiteral("  ")});

    EXPECT_EQ(errors(), QStringList());
    EXPECT_TRUE(server->requests().contains(QStringLiteral("/tb/item.htm?id=1&taobao.com%20%20")))
        << server->requests().join(u' ').toStdString();
    expectFiles(folder(TaobaoFolder, Main), mainCases[0].main);
    expectFiles(folder(TaobaoFolder, Colour), mainCases[0].colour);
}

// A click on the button while the batch handles messages runs a whole second batch inside the
// first; the first then goes on with its own product title and folder.
TEST_F(BatchTest, SecondBatchInsideTheFirst)
{
    click(window()->btn15);
    window()->mmo1->setPlainText(QStringList{taobaoItem(), tmallItem()}.join(u'\n'));
    bool nested = false;
    QTimer::singleShot(0, window(), [&] {
        nested = true;
        window()->mmo1->setPlainText(jdItem());
        window()->btn5->click();
    });
    click(window()->btn5);

    ASSERT_TRUE(nested);
    EXPECT_EQ(errors(), QStringList());
    EXPECT_EQ(messages(), (QStringList{S("批量主图采集完毕！"), S("批量主图采集完毕！")}));
    EXPECT_EQ(shell->opened, (QStringList{saveRoot(), saveRoot()}));
    // The first batch's second line is past the shortened memo's end: an empty line.
    QStringList made{TaobaoFolder, JdFolder};
    made.sort();
    EXPECT_EQ(entries(saveRoot()), made);
    expectFiles(folder(TaobaoFolder, Main), mainCases[0].main);
    expectFiles(folder(TaobaoFolder, Colour), mainCases[0].colour);
    expectFiles(folder(JdFolder, Main), mainCases[2].main);
    EXPECT_EQ(server->requests().filter(QStringLiteral("/tm/")), QStringList());
}

TEST_F(BatchTest, EmptyMemoStillReportsAndOpensTheSaveRoot)
{
    for (int mode = 0; mode < 2; ++mode) {
        dialogs->shown.clear();
        shell->opened.clear();
        if (mode == 0)
            runMain({});
        else
            runDescriptions({});
        EXPECT_EQ(messages(), QStringList{mode == 0 ? S("批量主图采集完毕！") : S("批量描述、主图、颜色图采集完毕！")});
        EXPECT_EQ(shell->opened, QStringList{saveRoot()});
    }
    // A memo of one empty line: its page is empty text, its folder the existing save root.
    runMain({QString(), QString()});
    EXPECT_EQ(entries(saveRoot()), QStringList());
    // Only the browser's own requests for the announcement reached the server.
    for (const QString &request : server->requests())
        EXPECT_TRUE(request == QLatin1String("/notice.html") || request == QLatin1String("/favicon.ico"))
            << request.toStdString();
    EXPECT_EQ(errors(), QStringList());
}

// A page that cannot be fetched has no title: its product folder is the save root itself,
// which exists, so nothing is made, and the batch goes on.
TEST_F(BatchTest, UnreachableAddressInMainPictures)
{
    TestHttpServer gone;
    const QString dead = gone.url(QStringLiteral("/item.htm?taobao.com"));
    gone.stop();

    runMain({dead, taobaoItem()});

    EXPECT_EQ(errors(), QStringList());
    EXPECT_EQ(window()->lbl8->text(), S("\r\n夏季连衣裙-女装-新款-淘宝网 "));
    EXPECT_EQ(entries(saveRoot()), QStringList{TaobaoFolder});
    expectFiles(folder(TaobaoFolder, Main), mainCases[0].main);
    EXPECT_EQ(messages().size(), 1);
}

// In the description batch a blank line is an address too: its main list is empty, and the
// batch ends there with the list's index error, before the following address.
TEST_F(BatchTest, BlankLineEndsTheDescriptionBatch)
{
    runDescriptions({tmallItem(), QStringLiteral(" "), jdItem()});

    EXPECT_EQ(errors(), QStringList{QStringLiteral("List index out of bounds (0)")});
    EXPECT_EQ(messages(), QStringList());
    EXPECT_EQ(shell->opened, QStringList());
    EXPECT_EQ(entries(saveRoot()), QStringList{TmallFolder});
    expectFiles(folder(TmallFolder, Desc), {{"0.png", "/tm/d1.png"}});
    EXPECT_EQ(server->requests().filter(QStringLiteral("/jd/")), QStringList());
    EXPECT_EQ(window()->lblmiaoshubiaoti->text(), QString());
}

TEST_F(BatchTest, UnreachableAddressEndsTheDescriptionBatch)
{
    TestHttpServer gone;
    const QString dead = gone.url(QStringLiteral("/item.htm"));
    gone.stop();

    runDescriptions({dead, tmallItem()});

    EXPECT_EQ(errors(), QStringList{QStringLiteral("List index out of bounds (0)")});
    EXPECT_EQ(entries(saveRoot()), QStringList());
    EXPECT_EQ(server->requests().filter(QStringLiteral("/tm/")), QStringList());
}

// A title of dots alone must not put the product into the save root or its parent.
TEST_F(BatchTest, DotTitlesGetAFolderOfTheirOwn)
{
    struct Case {
        const char *title;
        const char *folder;
    };
    const Case cases[] = {{".", "-"}, {" .. ", "--"}};
    QStringList lines;
    for (const Case &c : cases) {
        const QString path = QStringLiteral("/tb/dots%1.htm").arg(lines.size());
        serveWithTitle(path, QStringLiteral("taobao.html"), c.title);
        lines << url(path + QStringLiteral("?taobao.com"));
    }
    runMain(lines);

    EXPECT_EQ(errors(), QStringList());
    EXPECT_EQ(entries(saveRoot()), (QStringList{"-", "--"}));
    for (const Case &c : cases) {
        expectFiles(folder(S(c.folder), Main), mainCases[0].main);
        expectFiles(folder(S(c.folder), Colour), mainCases[0].colour);
    }
    EXPECT_FALSE(QDir(saveRoot() + QStringLiteral("/../") + Main).exists());

    // The description batch makes the folder too (under a new save root here); without a site
    // key it then ends with the empty main list.
    const QString root = saveRoot() + QStringLiteral("/again");
    saveDialog()->edtdir->setText(root);
    runDescriptions({lines[0]});
    EXPECT_EQ(errors(), QStringList{QStringLiteral("List index out of bounds (0)")});
    EXPECT_EQ(entries(root), QStringList{QStringLiteral("-")});
    EXPECT_EQ(entries(root + QStringLiteral("/-")), (QStringList{Main, Desc, Colour}));
}

// A title too long for a folder name: nothing can be written for it, and saving the
// description document ends the batch with the file-creation error.
TEST_F(BatchTest, UnmakeableFolderEndsTheDescriptionBatchAtTheDocument)
{
    const QByteArray longTitle = QString(120, QChar(0x8863)).toUtf8() + QString::fromUtf8("天猫").toUtf8();
    serveWithTitle(QStringLiteral("/tm/long.htm"), QStringLiteral("tmall.html"), longTitle);

    runDescriptions({url(QStringLiteral("/tm/long.htm")), jdItem()});

    const QStringList shown = errors();
    ASSERT_EQ(shown.size(), 1);
    const QString path = saveRoot() + u'/' + QString::fromUtf8(longTitle) + u'/' + DescFile;
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Cannot create file \"") + path + QStringLiteral("\". ")))
        << shown[0].toStdString();
    EXPECT_EQ(entries(saveRoot()), QStringList());
    EXPECT_EQ(server->requests().filter(QStringLiteral("/jd/")), QStringList());
    EXPECT_EQ(messages(), QStringList());
}

// Answers the next message boxes with the program's own dialogs; the script returns after.
struct RealDialogs {
    QtDialogs real;
    Dialogs *scripted = setDialogs(&real);
    ~RealDialogs() { setDialogs(scripted); }
};

// Tells whether anything opened or read one file since the watch began.
class OpenWatch
{
  public:
    explicit OpenWatch(const QString &file) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(file).constData(), IN_OPEN | IN_ACCESS) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;
    bool valid() const { return m_fd >= 0; }
    bool touched() const
    {
        char events[4096];
        return ::read(m_fd, events, sizeof events) > 0;
    }

  private:
    int m_fd;
};

// The real error box shows a title's markup as the characters it is made of: nothing is
// rendered, and the local file the markup names is never opened.
TEST_F(BatchTest, MarkupInATitleIsShownAsTextByTheRealErrorBox)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString picture = elsewhere.filePath(QStringLiteral("p.png"));
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(TestHttpServer::generatedBytes(100));
    }
    OpenWatch watch(picture);
    ASSERT_TRUE(watch.valid());
    // Slashes written as character references survive the folder-name cleaning; the long tail
    // makes the folder unmakeable, so the batch ends in the file-creation error.
    const QString markup =
        QStringLiteral("<b><img src=\"%1\">").arg(QString(picture).replace(u'/', QStringLiteral("&#47;")));
    const QString title = markup + QString(120, QChar(0x8863)) + S("天猫");
    serveWithTitle(QStringLiteral("/tm/markup.htm"), QStringLiteral("tmall.html"), title.toUtf8());

    struct Seen {
        QMessageBox::Icon icon;
        Qt::TextFormat boxFormat, labelFormat;
        QString text, label;
    };
    QList<Seen> seen;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        seen.append({box->icon(), box->textFormat(), label ? label->textFormat() : Qt::AutoText, box->text(),
                     label ? label->text() : QString()});
        box->done(QMessageBox::Ok);
    });
    closer.start(20);
    {
        RealDialogs real;
        runDescriptions({url(QStringLiteral("/tm/markup.htm"))});
    }
    closer.stop();

    ASSERT_EQ(seen.size(), 1);
    const QString path = saveRoot() + u'/' + title + u'/' + DescFile;
    EXPECT_EQ(seen[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(seen[0].text.startsWith(QStringLiteral("Cannot create file \"") + path + QStringLiteral("\". ")))
        << seen[0].text.toStdString();
    EXPECT_EQ(seen[0].boxFormat, Qt::PlainText);
    EXPECT_EQ(seen[0].labelFormat, Qt::PlainText);
    EXPECT_EQ(seen[0].label, seen[0].text);
    EXPECT_FALSE(watch.touched());
    EXPECT_EQ(entries(saveRoot()), QStringList());
}

// A NUL in a title would cut the path where the system reads it, so the name before the NUL
// would be written in the save root. Such a product folder is never made and nothing of the
// product is written anywhere.
TEST_F(BatchTest, NulInATitleWritesNothingOutsideTheProductFolder)
{
    const QString notes = saveRoot() + QStringLiteral("/notes.txt");
    const QByteArray notesBytes = "the user's own notes\n";
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(notesBytes);
    }
    const QByteArray tail = QByteArray(1, '\0') + S("-淘宝网").toUtf8();
    // One name taken by the user's file, one still free.
    const QByteArray titles[] = {"notes.txt" + tail, "fresh.txt" + tail};
    QStringList lines;
    for (const QByteArray &title : titles) {
        const QString path = QStringLiteral("/tb/nul%1.htm").arg(lines.size());
        serveWithTitle(path, QStringLiteral("taobao.html"), title);
        lines << url(path + QStringLiteral("?taobao.com"));
    }

    runMain(lines);
    EXPECT_EQ(errors(), QStringList());
    EXPECT_EQ(messages(), QStringList{S("批量主图采集完毕！")});
    EXPECT_EQ(entries(saveRoot()), QStringList{QStringLiteral("notes.txt")});
    EXPECT_EQ(bytesOf(notes), notesBytes);

    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        dialogs->shown.clear();
        runDescriptions({lines[i]});
        const QString path = saveRoot() + u'/' + QString::fromUtf8(titles[i]) + u'/' + DescFile;
        const QStringList shown = errors();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Cannot create file \"") + path + QStringLiteral("\". ")));
        EXPECT_EQ(messages(), QStringList());
        EXPECT_EQ(entries(saveRoot()), QStringList{QStringLiteral("notes.txt")});
        EXPECT_EQ(bytesOf(notes), notesBytes);
    }
}

} // namespace
