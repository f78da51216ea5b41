// "①打开": the product page is fetched from the loopback server, its pictures cut out by the
// site's markers and listed; the page goes into wb1 and the gauge runs over the page shown.
#include "GeneralPages.h"

#include "Unitvexa.h"
#include "support/gui/MainWindowFixture.h"

#include <QStringEncoder>
#include <QTreeWidgetItem>

namespace {

// Text of the message an open is expected to end with; the gauge tests expect it once for each
// open that announces its end.
const QString kOpened = QStringLiteral("打开完毕点击解析！");
// Prefix of lbl7: the page title follows it, and it stands alone when nothing could be opened or
// the address is the bare default.
const QString kHeader = QStringLiteral("当前采集页面：");

// One parameter of OpenPageSites; label names the generated test and is all PrintTo prints of it.
struct SiteCase {
    const char *label;
    QString query;    // carries the site's domain key
    QByteArray page;  // "//HOST/" points at the server; empty: the Taobao fixture page
    QStringList rows; // picture paths in the order listed
    // Expected text of column 3 in every listed row; empty where the query carries no domain key
    // the program knows.
    QString source;
    // Expected after kHeader in lbl7, as the page's title with its ends trimmed.
    QString title;
    bool gbk = false; // the page is sent in GBK, declared by a meta tag
};

// The page in GBK bytes, declaring it: the sites often send their pages so.
QByteArray InGbk(const QByteArray &utf8Page)
{
    // Decoded from UTF-8 so the charset declaration can be rewritten as text before the bytes are
    // encoded again.
    QString page = QString::fromUtf8(utf8Page);
    // A page that already declares utf-8 gets that declaration changed in place; any other page
    // gets a meta tag inserted right after <head>, so either way the page declares GBK.
    if (page.contains(QLatin1String("charset=\"utf-8\"")))
        page.replace(QLatin1String("charset=\"utf-8\""), QLatin1String("charset=\"gbk\""));
    else
        page.replace(QLatin1String("<head>"), QLatin1String("<head><meta charset=\"gbk\">"));
    // The "//HOST/" marker is plain ASCII, so it survives this encoding and servePage can still
    // replace it afterwards.
    QStringEncoder gbk("GBK");
    return gbk.encode(page);
}

// Expected rows are /t/a.jpg and /t/c.jpg only: the first thumbnail loses its "_60x60.jpg" suffix,
// the other two thumbnails are not listed, and the picture inside the property block's style
// attribute is.
const QByteArray kTmallPage = R"page(<html><head><title>天猫 测试</title></head><body>
<ul id="J_UlThumb" class="tb-thumb tm-clear"><li><img src="https://HOST/t/a.jpg_60x60.jpg"></li>
<li><img src="//HOST/t/b_400x400.jpg"></li><li><img src="//HOST/t/d.png"></li></ul>
<dl class="tb-prop tm-sale-prop tm-clear tm-img-prop "><a style="background:url(//HOST/t/c.jpg)"></a></dl>
</body></html>)page";

// The title spans lines with blanks around it and is expected trimmed; of the four pictures only
// the two jfs ones are listed, both as /imgzone/jfs/a.jpg.
const QByteArray kJdPage = R"page(<html><head><title>
  京东 好物
</title></head><body>
<div class="spec-items"><ul><li><img src="//HOST/n5/jfs/a.jpg"></li><li><img src="//HOST/imgzone/jfs/a.jpg"></li>
<li><img src="//HOST/n5/b.gif"></li></ul></div>
<dl class="J_Prop tb-prop tb-clear  J_Prop_Color "><img src="//HOST/colour/x.jpg"></dl>
</body></html>)page";

// Both the li's data-img and the nested img are listed, the second without its size suffix; the
// upper-case TITLE tag is still read, and the colour picture after the obj-fav div is not listed.
const QByteArray k1688Page = R"page(<html><head><TITLE>1688 批发</TITLE></head><body>
<div class="tab-content-container"><ul><li data-img="//HOST/o/a.jpg"><div class="box">
<img src="//HOST/o/b.jpg_60x60.jpg"></div></li></ul><div class="obj-fav">收藏</div>
<dl class="J_Prop tb-prop tb-clear  J_Prop_Color "><img src="//HOST/colour/x.jpg"></dl>
</body></html>)page";

// Served with a query carrying two domain keys: /n5/p.jpg is expected as /imgzone/p.jpg although
// the row's source names the other site.
const QByteArray kTaobaoWithJdPaths = R"page(<html><head><title>两站</title></head><body>
<div id="J_UlThumb" class="tb-thumb tb-clearfix"><img src="//HOST/n5/p.jpg"><img src="//HOST/q.jpg"></div>
<script></script></body></html>)page";

// The title has blanks, a tab and two line feeds; the expected title keeps only the inner break,
// as "\r\n".
const QByteArray kInnerBreakPage = "<html><head><title> \n 上衣\n新款 \t</title></head><body>x</body></html>";

// Each entry becomes its own test, named after its label by the generator in
// INSTANTIATE_TEST_SUITE_P.
const SiteCase kSiteCases[] = {
    {"Taobao", QStringLiteral("?id=7&taobao.com"), {},
     {QStringLiteral("/img/front.jpg"), QStringLiteral("/img/back.jpg"), QStringLiteral("/img/red.jpg")},
     QStringLiteral("淘宝"), QStringLiteral("夏日清风 棉麻连衣裙")},
    {"Tmall", QStringLiteral("?id=8&tmall.com"), kTmallPage,
     {QStringLiteral("/t/a.jpg"), QStringLiteral("/t/c.jpg")}, QStringLiteral("天猫"), QStringLiteral("天猫 测试")},
    // The rewrite runs after de-duplication: two addresses that differ only in "n5" meet.
    {"JD", QStringLiteral("?sku=1&jd.com"), kJdPage,
     {QStringLiteral("/imgzone/jfs/a.jpg"), QStringLiteral("/imgzone/jfs/a.jpg")}, QStringLiteral("京东"),
     QStringLiteral("京东 好物")},
    // The 1688 block ends at the next opening obj-fav tag, not at a closing tag.
    {"1688", QStringLiteral("?offer=3&1688.com"), k1688Page,
     {QStringLiteral("/o/a.jpg"), QStringLiteral("/o/b.jpg")}, QStringLiteral("1688"), QStringLiteral("1688 批发")},
    // Pages in GBK give their titles as written; the JD title decoding leaves a right title alone.
    {"TaobaoInGbk", QStringLiteral("?id=7&taobao.com"), {},
     {QStringLiteral("/img/front.jpg"), QStringLiteral("/img/back.jpg"), QStringLiteral("/img/red.jpg")},
     QStringLiteral("淘宝"), QStringLiteral("夏日清风 棉麻连衣裙"), true},
    {"JdInGbk", QStringLiteral("?sku=1&jd.com"), kJdPage,
     {QStringLiteral("/imgzone/jfs/a.jpg"), QStringLiteral("/imgzone/jfs/a.jpg")}, QStringLiteral("京东"),
     QStringLiteral("京东 好物"), true},
    {"NoSite", QStringLiteral("?id=7"), {}, {}, QString(), QStringLiteral("夏日清风 棉麻连衣裙")},
    // Taobao comes first in the table; the JD rewrite follows the address on its own.
    {"TaobaoAndJdKeys", QStringLiteral("?taobao.com&jd.com"), kTaobaoWithJdPaths,
     {QStringLiteral("/imgzone/p.jpg"), QStringLiteral("/q.jpg")}, QStringLiteral("淘宝"), QStringLiteral("两站")},
    // Only the ends are trimmed: a line break inside the title stays, as the page text has it.
    {"TitleWithInnerLineBreak", QStringLiteral("?id=9"), kInnerBreakPage, {}, QString(),
     QStringLiteral("上衣\r\n新款")},
};

// Builds on MainWindowFixture, whose server, window, dialogs, click and waitFor the tests here
// use.
class OpenPage : public MainWindowFixture {
protected:
    // Serves the page at /item.htm and returns the address with the query.
    QString servePage(const QByteArray &page, const QString &query, bool gbk = false)
    {
        // An empty page selects the taobao.html fixture page, so cases that give no page still get
        // pictures and a title.
        QByteArray body = page.isEmpty() ? GeneralPages::FixturePage(*server, QStringLiteral("taobao.html")) : page;
        if (gbk)
            body = InGbk(body);
        // The marker becomes the loopback server's host and port, so picture addresses point back
        // at the server and match the server->url(path) values the tests expect.
        body.replace("//HOST/", "//127.0.0.1:" + QByteArray::number(server->port()) + "/");
        server->serve(QStringLiteral("/item.htm"), body);
        // The query goes into the address only; the server is asked for /item.htm and the domain
        // key reaches the program through the typed address.
        return server->url(QStringLiteral("/item.htm") + query);
    }

    void open(const QString &address)
    {
        // btn1 reads the address from edturl, so the text is set before the click.
        window()->edturl->setText(address);
        click(window()->btn1);
    }

    // Texts of the dialogs of kind "message" in the order they were shown.
    QStringList messages() const { return dialogs->texts(QStringLiteral("message")); }
};

// Lets googletest print a case as its label instead of dumping the struct's bytes.
void PrintTo(const SiteCase &c, std::ostream *os)
{
    *os << c.label;
}

class OpenPageSites : public OpenPage, public ::testing::WithParamInterface<SiteCase> {};

TEST_P(OpenPageSites, ListsTheSitesPicturesAndShowsTheTitle)
{
    const SiteCase &c = GetParam();
    Tfrmvexa *w = window();
    // A stale row placed first; the exact row count checked below shows the list is emptied before
    // the site's pictures are added.
    w->AddRow(QStringLiteral("NO.9"), QStringLiteral("http://stale/x.jpg"), QString(), QString());
    const QString address = servePage(c.page, c.query, c.gbk);

    open(address);

    // ASSERT rather than EXPECT, so the loop below never indexes past the rows that exist.
    ASSERT_EQ(w->RowCount(), c.rows.size());
    for (int i = 0; i < c.rows.size(); ++i) {
        const QTreeWidgetItem *row = w->Row(i);
        // Captions count from NO.1 with no leading zero.
        EXPECT_EQ(row->text(0), QStringLiteral("NO.%1").arg(i + 1));
        EXPECT_EQ(row->text(1), server->url(c.rows[i]));
        EXPECT_EQ(row->text(2), QStringLiteral("商品『1』"));
        EXPECT_EQ(row->text(3), c.source);
    }
    EXPECT_EQ(w->lbl7->text(), kHeader + c.title);
    EXPECT_TRUE(w->wb1->Silent());
    // Only the navigation is waited for; rows and title are checked as soon as the click returns.
    ASSERT_TRUE(waitFor([&] { return w->wb1->LocationURL() == address; }));
}

// Uses each case's label as the test name.
INSTANTIATE_TEST_SUITE_P(Sites, OpenPageSites, ::testing::ValuesIn(kSiteCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(OpenPage, GaugeRunsOverThePageShownBeforeAndAnnouncesTheEnd)
{
    Tfrmvexa *w = window();
    // Waits for wb1's first page, so the length measured is that of the page shown before the
    // click.
    ASSERT_TRUE(waitForLoad(w->wb1));
    const int shownLength = int(w->wb1->RootOuterText().size());
    ASSERT_GT(shownLength, 0);

    open(servePage({}, QStringLiteral("?taobao.com")));

    // Both gauge values equal the length of the outer text of the page shown before the click, not
    // of the page being opened.
    EXPECT_EQ(w->g1->MaxValue(), shownLength);
    EXPECT_EQ(w->g1->Progress(), shownLength);
    // Exactly one dialog: an OkOnly message with that title and kOpened as its text.
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(dialogs->shown[0].kind, QStringLiteral("message"));
    EXPECT_EQ(dialogs->shown[0].text, kOpened);
    EXPECT_EQ(dialogs->shown[0].title, QStringLiteral("提示信息"));
    EXPECT_EQ(dialogs->shown[0].buttons, Dialogs::OkOnly);
}

TEST_F(OpenPage, SecondClickRunsTheGaugeOverThePageTheFirstLoaded)
{
    Tfrmvexa *w = window();
    ASSERT_TRUE(waitForLoad(w->wb1));
    const QString first = servePage({}, QStringLiteral("?taobao.com"));
    open(first);
    // Waiting until wb1 is no longer busy makes RootOuterText the first page's text, not a partly
    // loaded one.
    ASSERT_TRUE(waitFor([&] { return w->wb1->LocationURL() == first && !w->wb1->Busy(); }));
    const int firstLength = int(w->wb1->RootOuterText().size());
    ASSERT_GT(firstLength, 0);

    server->serve(QStringLiteral("/other.htm"), "<html><body>x</body></html>");
    open(server->url(QStringLiteral("/other.htm")));

    // The second open again measures the page already shown, which the first open loaded.
    EXPECT_EQ(w->g1->MaxValue(), firstLength);
    EXPECT_EQ(w->g1->Progress(), firstLength);
    EXPECT_EQ(messages(), QStringList({kOpened, kOpened}));
}

// previousMaximum is preset into the gauge's maximum and progress; announced says whether kOpened
// is expected.
struct EmptyTextCase {
    const char *label;
    int previousMaximum;
    bool announced;
};

void PrintTo(const EmptyTextCase &c, std::ostream *os)
{
    *os << c.label;
}

class OpenPageEmptyText : public OpenPage, public ::testing::WithParamInterface<EmptyTextCase> {};

// A page without text takes no gauge step: the message depends on what the last operation left.
TEST_P(OpenPageEmptyText, MessageOnlyWhenTheGaugeWasLeftAtZero)
{
    Tfrmvexa *w = window();
    server->serve(QStringLiteral("/empty.htm"), "<html><head></head><body></body></html>");
    // Navigated directly, so the page shown when btn1 is clicked has no outer text at all.
    w->wb1->Navigate(server->url(QStringLiteral("/empty.htm")));
    ASSERT_TRUE(waitForLoad(w->wb1));
    ASSERT_TRUE(w->wb1->RootOuterText().isEmpty());
    w->g1->SetMaxValue(GetParam().previousMaximum);
    w->g1->SetProgress(GetParam().previousMaximum);

    open(server->url(QStringLiteral("/empty.htm")));

    // Progress goes back to 0 while the maximum keeps its preset value; with 100 left no message
    // follows, with 0 left kOpened is shown once.
    EXPECT_EQ(w->g1->Progress(), 0);
    EXPECT_EQ(w->g1->MaxValue(), GetParam().previousMaximum);
    EXPECT_EQ(messages(), GetParam().announced ? QStringList{kOpened} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Gauge, OpenPageEmptyText,
                         ::testing::Values(EmptyTextCase{"MaximumLeftAt100", 100, false},
                                           EmptyTextCase{"MaximumLeftAt0", 0, true}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(OpenPage, DocumentThatIsNotHtmlStopsAfterRowsAndNavigation)
{
    Tfrmvexa *w = window();
    // Served as text/plain, so wb1 shows a document that is not HTML before the click.
    server->serve(QStringLiteral("/notes.txt"), "plain text, not a page", "text/plain");
    w->wb1->Navigate(server->url(QStringLiteral("/notes.txt")));
    ASSERT_TRUE(waitForLoad(w->wb1));
    const QString address = servePage({}, QStringLiteral("?taobao.com"));

    open(address);

    // The only dialog is this error; rows, title and navigation still happen, which the checks
    // below show.
    EXPECT_EQ(dialogs->texts(QStringLiteral("error")), QStringList{QStringLiteral("Interface not supported.")});
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(w->RowCount(), 3);
    EXPECT_EQ(w->lbl7->text(), kHeader + QStringLiteral("夏日清风 棉麻连衣裙"));
    EXPECT_TRUE(waitFor([&] { return w->wb1->LocationURL() == address; }));
}

TEST_F(OpenPage, DefaultAddressEmptiesTheListAndShowsTheBareHeader)
{
    Tfrmvexa *w = window();
    ASSERT_EQ(w->edturl->text(), QStringLiteral("http://"));
    w->AddRow(QStringLiteral("NO.1"), QStringLiteral("http://stale/x.jpg"), QString(), QString());

    click(w->btn1);

    // The stale row is gone and the header stands bare, without an error dialog.
    EXPECT_EQ(w->RowCount(), 0);
    EXPECT_EQ(w->lbl7->text(), kHeader);
    EXPECT_TRUE(dialogs->texts(QStringLiteral("error")).isEmpty());
}

// The fetch takes the address as typed, blanks included; the site comes from the trimmed text.
TEST_F(OpenPage, AddressWithTrailingBlanksIsFetchedAsTyped)
{
    Tfrmvexa *w = window();
    const QString address = servePage({}, QStringLiteral("?taobao.com"));

    open(address + QStringLiteral("  "));

    // The two blanks arrive percent-encoded at the end of the query, proving the fetch used the
    // text as typed.
    EXPECT_TRUE(server->requests().contains(QStringLiteral("/item.htm?taobao.com%20%20")));
    ASSERT_EQ(w->RowCount(), 3);
    // The rows still carry the site's source text, found from the trimmed address.
    EXPECT_EQ(w->Row(0)->text(3), QStringLiteral("淘宝"));
    EXPECT_EQ(w->lbl7->text(), kHeader + QStringLiteral("夏日清风 棉麻连衣裙"));
}

TEST_F(OpenPage, AddressThatCannotBeOpenedListsNothing)
{
    Tfrmvexa *w = window();
    const QString address = server->url(QStringLiteral("/gone.htm?taobao.com"));
    // Stopping the server first makes the fetch of this address fail.
    server->stop();

    open(address);

    // No rows and a bare header: a failed fetch lists nothing and yields no title.
    EXPECT_EQ(w->RowCount(), 0);
    EXPECT_EQ(w->lbl7->text(), kHeader);
}

} // namespace
