/*
 * Pins the exact output of the text helpers in modCommon, modDSSock and HtmlReferences: HTML to
 * text, character references, URL parts and host matching, percent-encoding, file names and truth
 * values. The tests are table-driven: a _data slot lists inputs with expected results, and its
 * partner fetches one row and compares. The helpers differ on purpose-built details, such as how
 * often a reference is decoded or what a non-breaking space becomes, so a row for one does not
 * hold for another. After a test, the error log must be empty.
 */
#include "HtmlReferences.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "modCommon.h"
#include "modDSSock.h"

namespace {

const QString crlf = u"\r\n"_qs;

} // namespace

class tst_TextUtilities : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    // An empty log is part of the result here: a helper that gave the right text but logged an
    // error would still fail its row.
    void cleanup()
    {
        QVERIFY(env->errorLog().isEmpty());
        env.reset();
    }

    void stripHTML_data()
    {
        // The columns are QString, yet many rows pass plain literals: Qt Test turns a const char*
        // into a QString when it is streamed into a row, so QFETCH finds the type it expects.
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // A paragraph start gives two line breaks and <br> gives one, while <b> leaves nothing
        // behind.
        QTest::newRow("paragraph, bold, break, entity")
            << "<p>Hello <b>World</b><br>x &amp; y" << QString(crlf + crlf + "Hello World" + crlf + "x & y");
        // The "<" has no ">" after it, so that one character goes and the blanks on both sides of
        // it stay, which makes two in a row.
        QTest::newRow("unmatched < dropped") << "a < b"
                                             << "a  b";
        QTest::newRow("unclosed tag at the end") << "<b>bold<i"
                                                 << "boldi";
        // A tag runs from "<" to the first ">". Here "<<b>" goes as one piece and the second ">"
        // is left as text.
        QTest::newRow("nested markers") << "<<b>>x"
                                        << ">x";
        // Comments get no treatment of their own: the first ">" ends the piece "<!-- <p>", so "
        // -->" stays in the text and the <p> inside gives no line breaks.
        QTest::newRow("comment holding a tag") << "a<!-- <p> -->b"
                                               << "a -->b";
        QTest::newRow("rule") << "<hr>" << QString(crlf + QString(50, u'-') + crlf);
        // The slash counts as part of the tag name unless a blank comes before it: "<br/>" gives
        // nothing, while "<br />" in the next row gives a line break.
        QTest::newRow("break with slash is another tag") << "<br/>"
                                                         << "";
        QTest::newRow("break with attributes") << "<br />" << crlf;
        // The end of a heading gives two line breaks and its start none, whereas for the list it
        // is the opening <dl> that gives two.
        QTest::newRow("heading end and DL")
            << "<h1>T</H1>body<dl>x" << QString("T" + crlf + crlf + "body" + crlf + crlf + "x");
        QTest::newRow("tag names any case") << "<P>a<Br>b" << QString(crlf + crlf + "a" + crlf + "b");
        // Once the text has a line break, blanks at the start of a line and at the very end go.
        // Without a break, end blanks stay, as the "trail" row shows.
        QTest::newRow("blanks after a break dropped") << "x\r\n   y  " << QString("x" + crlf + "y");
        QTest::newRow("blanks before a break stay") << "x  <br>y" << QString("x  " + crlf + "y");
        QTest::newRow("no line break keeps end blanks") << "trail  "
                                                        << "trail  ";
        // Line ends come out as CR LF: a CR by itself vanishes, and an LF by itself gains a CR.
        QTest::newRow("lone CR removed") << "a\rb"
                                         << "ab";
        QTest::newRow("LF becomes CR LF") << "a\nb" << QString("a" + crlf + "b");
        // The "&" that comes from &amp; must not start a new reference. A second decoding would
        // turn this result into a single quotation mark.
        QTest::newRow("entities decoded once") << "&amp;quot;"
                                               << "&quot;";
        // One blank is left between the closing quote and c, the one typed in the input; &NBSP;
        // adds none.
        QTest::newRow("entities any case") << "A &QUOT;B&quot; &NBSP;c"
                                           << "A \"B\" c";
        QTest::newRow("other entities stay") << "&lt;a&gt; &#36;"
                                             << "&lt;a&gt; &#36;";
        QTest::newRow("table cell") << "<td class=\"bid\" nowrap>$0.35</td>"
                                    << "$0.35";
        // Cell borders leave no separator, so the "1" of the first cell runs straight into the "A"
        // of the next. The &amp; in the link address goes with its tag.
        QTest::newRow("listing row")
            << "<tr><td>1</td><td><a href=\"http://a.com/?q=x&amp;y=1\">A &amp; B</a></td></tr>"
            << "1A & B";
        QTest::newRow("empty") << ""
                               << "";
    }

    void stripHTML()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        // The copy is taken first to show that StripHTML leaves its argument alone; html is not
        // const, so a change made through a reference would compile.
        const QString before = html;
        QCOMPARE(modDSSock::StripHTML(html), text);
        QCOMPARE(html, before);
    }

    void cleaning_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // CR LF, CR, LF and tab become one blank, but the character 0xA0 is removed, so e and f
        // end up joined.
        QTest::newRow("white space") << "CleanWhiteSpace" << QString("a\r\nb\rc\nd\te" + QChar(0xA0) + "f")
                                     << "a b c d ef";
        // A CR LF pair counts as one, and blanks are not merged afterwards: two pairs give two
        // blanks.
        QTest::newRow("white space, CR LF pairs") << "CleanWhiteSpace"
                                                  << "a\r\n\r\nb"
                                                  << "a  b";
        // Here &nbsp; and &quot; are removed rather than decoded, &amp; becomes "&", and the
        // blanks and line break at the ends are trimmed.
        QTest::newRow("HTML text") << "CleanHTMLText"
                                   << "  a&nbsp;&amp;&quot;b\r\n "
                                   << "a&b";
        QTest::newRow("HTML text, tabs become blanks") << "CleanHTMLText"
                                                       << "\tx\ty\t"
                                                       << "x y";
        QTest::newRow("HTML text, any case") << "CleanHTMLText"
                                             << "A&AMP;B"
                                             << "A&B";
        // DecodeHTML handles &amp; before &nbsp;, so "&amp;nbsp;" first becomes "&nbsp;" and then
        // a blank. This is the opposite of the decode-once rule that StripHTML follows.
        QTest::newRow("decode, nbsp after amp") << "DecodeHTML"
                                                << "a&amp;nbsp;b"
                                                << "a b";
        // The replacements are plain ASCII: &#148; gives a straight quotation mark and &#151; an
        // underscore, and "http%3a//" gets its colon back.
        QTest::newRow("decode, the others") << "DecodeHTML"
                                            << "&apos;x&#148;&#151;http%3a//"
                                            << "'x\"_http://";
        QTest::newRow("decode, nothing to decode") << "DecodeHTML"
                                                   << "http://x.example/a?b=1"
                                                   << "http://x.example/a?b=1";
        QTest::newRow("decode, unknown stays") << "DecodeHTML"
                                               << "&lt;&quot;"
                                               << "&lt;&quot;";
    }

    void cleaning()
    {
        QFETCH(QString, routine);
        QFETCH(QString, text);
        QFETCH(QString, result);
        // The routine column picks the helper. A name other than the first two falls through to
        // DecodeHTML, so a row for a new helper needs its own branch here.
        if (routine == u"CleanWhiteSpace")
            QCOMPARE(modCommon::CleanWhiteSpace(text), result);
        else if (routine == u"CleanHTMLText")
            QCOMPARE(modCommon::CleanHTMLText(text), result);
        else
            QCOMPARE(modCommon::DecodeHTML(text), result);
    }

    // Every character reference of a page's text: named (HTML 4, in their own letter case),
    // decimal and hexadecimal; what is no reference stays as it is.
    void htmlReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("the escaped five")
            << u"a&amp;b &lt;c&gt; &quot;d&quot; &apos;e&apos;"_qs << u"a&b <c> \"d\" 'e'"_qs;
        // Text made by decoding is not read again: "&amp;lt;" stops at "&lt;" and does not go on
        // to "<".
        QTest::newRow("decoded once") << u"&amp;lt; &amp;amp;"_qs << u"&lt; &amp;"_qs;
        QTest::newRow("Latin-1 and beyond")
            << u"caf&eacute; &Eacute;t&eacute; &szlig;&yuml; &euro;&trade;&mdash;&hellip;&Omega;"_qs
            << u"caf\u00E9 \u00C9t\u00E9 \u00DF\u00FF \u20AC\u2122\u2014\u2026\u03A9"_qs;
        // The result is the real character U+00A0, not an ordinary blank.
        QTest::newRow("non-breaking space") << u"a&nbsp;b"_qs << u"a\u00A0b"_qs;
        // Decimal 233 is hexadecimal E9, and the "x" may be in either case. 128095 is U+1F45F,
        // which takes two UTF-16 units in a QString.
        QTest::newRow("decimal and hexadecimal")
            << u"&#233;&#xE9;&#XE9;&#x9774;&#128095;"_qs << u"\u00E9\u00E9\u00E9\u9774\U0001F45F"_qs;
        // A decimal number ends at the first character that is not a digit, so "&#65B" gives "A"
        // and the B stays as text.
        QTest::newRow("numeric without its semicolon") << u"&#65B &#x41;"_qs << u"AB A"_qs;
        // Numbers from 128 up are read as Windows-1252 bytes: 148 becomes U+201D and 128 the euro
        // sign. Position 129 has no character in that table and stays U+0081.
        QTest::newRow("the Windows-1252 numbers") << u"&#148;&#151;&#128;&#129;"_qs << u"\u201D\u2014\u20AC\u0081"_qs;
        // Zero, a surrogate, 1114112 (one past the last code point, 0x10FFFF) and a number too
        // large for an int each give U+FFFD. The digits must therefore be read without wrapping
        // round to a valid code.
        QTest::newRow("no such character")
            << u"&#0;&#xD800;&#1114112;&#99999999999999999999;"_qs << u"\uFFFD\uFFFD\uFFFD\uFFFD"_qs;
        QTest::newRow("upper-case forms") << u"&AMP;&LT;&GT;&QUOT;"_qs << u"&<>\""_qs;
        // Letter case is part of a name: &Eacute; is a capital letter with its accent, but
        // &EACUTE; is no name and stays. The four in the row above are accepted in capitals.
        QTest::newRow("names in their own case") << u"&EACUTE; &Eacute;"_qs << u"&EACUTE; \u00C9"_qs;
        // A name needs its semicolon, unlike a number: &copy at a blank and &amp at the end of the
        // text both stay as typed.
        QTest::newRow("no references") << u"a&b & c &; &#; &#x; &bogus; &copy &amp"_qs
                                       << u"a&b & c &; &#; &#x; &bogus; &copy &amp"_qs;
        QTest::newRow("empty") << QString() << QString();
    }

    void htmlReferences()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(HtmlReferences::decoded(text), result);
    }

    // The references of an attribute value: a reference has at most 8 characters before its ";",
    // and a value of many "&" without a ";" stays as it is (read in one pass: a megabyte of them
    // takes a moment, where a search for a ";" from every "&" took minutes).
    void attributeReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // The count of 8 starts after the "&": "#0000065" and "#x10FFFF" both have exactly 8
        // characters. The next row has one more zero, which makes 9, and is left undecoded.
        QTest::newRow("the longest reference") << u"&#0000065;&#x10FFFF;"_qs << u"A\U0010FFFF"_qs;
        QTest::newRow("one character too long") << u"&#00000065;"_qs << u"&#00000065;"_qs;
        // The ";" after x does not make "amp x" a reference, and decoding carries on behind it:
        // the &lt; that follows is still found.
        QTest::newRow("a semicolon further on") << u"&amp x;&lt;"_qs << u"&amp x;<"_qs;
        // The first three "&" stay, "&amp;" gives the fourth and the last "&" the fifth. An "&"
        // that starts nothing must not swallow the one after it.
        QTest::newRow("ampersands and one reference") << u"&&&&amp;&"_qs << u"&&&&&"_qs;
        QTest::newRow("a megabyte of ampersands") << QString(1 << 20, u'&') << QString(1 << 20, u'&');
    }

    void attributeReferences()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(modDSSock::decodeCharacterReferences(text), result);
    }

    void rightTrimDigitChar_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // A text that is a number as a whole comes back unchanged, as "1.5" does. Otherwise it is
        // cut at the first character that is not a digit, so "1.5x" gives "1" and not "1.5", and
        // "abc" gives nothing.
        QTest::newRow("position of") << "12 of 40"
                                     << "12";
        QTest::newRow("ordinal") << "3rd"
                                 << "3";
        QTest::newRow("number") << "1.5"
                                << "1.5";
        QTest::newRow("number and letter") << "1.5x"
                                           << "1";
        QTest::newRow("letters") << "abc"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void rightTrimDigitChar()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(modDSSock::RightTrimDigitChar(text), result);
    }

    void parseString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("piece");
        // Pieces are counted from 1: splitting "GET / HTTP" at blanks makes "/" the second one.
        QTest::newRow("second word") << "GET / HTTP"
                                     << " " << 2 << "/";
        QTest::newRow("missing piece") << "a"
                                       << " " << 2 << "";
        QTest::newRow("last piece") << "a b c"
                                    << " " << 3 << "c";
        // A position below 1 is treated as 1, while one past the last piece gives an empty text,
        // as in the row with the missing piece.
        QTest::newRow("n below 1") << "a b"
                                   << " " << 0 << "a";
        QTest::newRow("delimiter any case") << "aXbxc"
                                            << "x" << 2 << "b";
        // An empty delimiter gives an empty piece rather than the whole text.
        QTest::newRow("empty delimiter") << "a b"
                                         << "" << 1 << "";
    }

    void parseString()
    {
        QFETCH(QString, text);
        QFETCH(QString, delimiter);
        QFETCH(int, n);
        QFETCH(QString, piece);
        QCOMPARE(modDSSock::ParseString(text, delimiter, n), piece);
    }

    void urlParts_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("path");
        // The directory loses the scheme and the last segment when that segment looks like a file.
        // In the next row "b" has no dot and is kept.
        QTest::newRow("file") << "ftp://host/a/b/page.html"
                              << "host/a/b"
                              << "host"
                              << "//host/a/b/page.html";
        QTest::newRow("directory") << "ftp://host/a/b"
                                   << "host/a/b"
                                   << "host"
                                   << "//host/a/b";
        QTest::newRow("root") << "ftp://host/"
                              << "host"
                              << "host"
                              << "//host/";
        // A last segment with a query is dropped even without a dot: "search?q=x" goes and
        // "host/cgi" remains.
        QTest::newRow("query") << "ftp://host/cgi/search?q=x"
                               << "host/cgi"
                               << "host"
                               << "//host/cgi/search?q=x";
        // The port belongs to the host here, so callers get "host:8080" and not the bare name.
        QTest::newRow("port and query") << "ftp://host:8080/a?b"
                                        << "host:8080"
                                        << "host:8080"
                                        << "//host:8080/a?b";
        // The path starts at the first "/", "?" or "#". Without a scheme that is the slash after
        // the host; with one it is the slash after "ftp:", which is why the rows above keep
        // "//host".
        QTest::newRow("no scheme") << "host/a?b"
                                   << "host"
                                   << "host"
                                   << "/a?b";
        // With none of those marks in the text, the path is the whole text, not an empty one.
        QTest::newRow("host only") << "host"
                                   << "host"
                                   << "host"
                                   << "host";
        QTest::newRow("host and query") << "host?x=1"
                                        << "host."
                                        << "host"
                                        << "?x=1";
        QTest::newRow("slash in the query") << "host?u=/x"
                                            << "host."
                                            << "host"
                                            << "?u=/x";
        // The "//" inside the query must not be taken for the end of the scheme, or the host would
        // come out as x.
        QTest::newRow("URL in the query") << "http://host?u=http://x/y"
                                          << "host."
                                          << "host"
                                          << "//host?u=http://x/y";
        QTest::newRow("fragment") << "host#top"
                                  << "host#top"
                                  << "host"
                                  << "#top";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "";
    }

    void urlParts()
    {
        QFETCH(QString, url);
        QFETCH(QString, directory);
        QFETCH(QString, host);
        QFETCH(QString, path);
        QCOMPARE(modDSSock::GetURLDirectory(url), directory);
        QCOMPARE(modCommon::GetHostFromURL(url), host);
        QCOMPARE(modDSSock::GetPathFromURLX(url), path);
    }

    void hostAfterTheScheme_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        // A "//" separates the scheme only when it stands before the path, query and fragment.
        // These rows put one behind the host, where it must not move the start of the host.
        QTest::newRow("URL in the query, no scheme") << "host?u=http://x"
                                                     << "host";
        QTest::newRow("slashes in the path") << "host/a//b"
                                             << "host";
        QTest::newRow("slashes in the fragment") << "host#a//b"
                                                 << "host";
        QTest::newRow("slashes after the host") << "http://x//y"
                                                << "x";
        // Nothing stands before the "//" here, and the host is still read from behind it.
        QTest::newRow("scheme-relative") << "//host/x"
                                         << "host";
    }

    void hostAfterTheScheme()
    {
        QFETCH(QString, url);
        QFETCH(QString, host);
        QCOMPARE(modCommon::GetHostFromURL(url), host);
    }

    void urlFound_data()
    {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<QString>("own");
        QTest::addColumn<bool>("found");
        // The first column is the listing's URL and the second the user's own. A match needs equal
        // hosts, or one host that ends with a dot followed by the other; shop.host lies under
        // host, so this one matches.
        QTest::newRow("own host under the listing host") << "host/x"
                                                         << "ftp://shop.host/y" << true;
        QTest::newRow("own URL without scheme") << "host/x"
                                                << "shop.host/y" << true;
        QTest::newRow("same host") << "http://www.a.com/p"
                                   << "www.a.com" << true;
        QTest::newRow("same host, other case") << "WWW.A.COM"
                                               << "http://www.a.com/" << true;
        QTest::newRow("www. before the own host") << "www.shop.com"
                                                  << "http://shop.com/landing" << true;
        QTest::newRow("two hosts under one domain") << "http://deals.shop.com/x"
                                                    << "www.shop.com" << false;
        QTest::newRow("subdomain of the own host") << "http://deals.shop.com/x"
                                                   << "shop.com/" << true;
        QTest::newRow("same host and port") << "www.a.com:8080/x"
                                            << "http://a.com:8080/" << true;
        // The dot before the shared ending is what counts. A bare ends-with test would match
        // shoes.com with bestshoes.com.
        QTest::newRow("competitor's host ends the own host") << "shoes.com"
                                                             << "http://bestshoes.com/" << false;
        QTest::newRow("own host ends the competitor's host") << "http://bestshoes.com/"
                                                             << "shoes.com" << false;
        QTest::newRow("host inside the own host") << "a.com"
                                                  << "http://banana.com/" << false;
        // Hosts are compared with hosts: a name that turns up in the other URL's path or query
        // must not count.
        QTest::newRow("host in the own path") << "b.com/x"
                                              << "http://a.com/b.com/" << false;
        QTest::newRow("host in the own query") << "b.com/x"
                                               << "http://a.com/?ref=b.com" << false;
        QTest::newRow("own host in the listing's query") << "http://b.com/?u=http://a.com"
                                                         << "a.com" << false;
        QTest::newRow("other host") << "b.com"
                                    << "http://a.com/" << false;
        // The port is part of the comparison, so a.com:8080 and a.com are different.
        QTest::newRow("other port") << "a.com:8080/x"
                                    << "http://a.com/" << false;
        // An empty host on either side means no match. Without this rule two empty URLs would
        // count as equal.
        QTest::newRow("listing without host") << "/x"
                                              << "http://a.com/" << false;
        QTest::newRow("empty listing") << ""
                                       << "http://a.com/" << false;
        QTest::newRow("both empty") << ""
                                    << "" << false;
        QTest::newRow("empty own URL") << "a.com"
                                       << "" << false;
    }

    void urlFound()
    {
        QFETCH(QString, listing);
        QFETCH(QString, own);
        QFETCH(bool, found);
        QCOMPARE(modDSSock::URLFound(listing, own), found);
    }

    void encoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("form1252");
        QTest::newRow("blank and slash") << "a b/c"
                                         << "a+b%2Fc"
                                         << "a+b%2Fc";
        QTest::newRow("line break") << "\r\n"
                                    << "%0D%0A"
                                    << "%0D%0A";
        QTest::newRow("unreserved marks") << "x_y~z*"
                                          << "x%5Fy%7Ez%2A"
                                          << "x%5Fy%7Ez%2A";
        QTest::newRow("number") << "1.5-2"
                                << "1.5-2"
                                << "1.5-2";
        QTest::newRow("query marks") << "a=b&c"
                                     << "a%3Db%26c"
                                     << "a%3Db%26c";
        // The same letter is two bytes in UTF-8 (C3 A9) but one in Windows-1252 (E9), so the two
        // columns differ outside ASCII.
        QTest::newRow("Latin-1 letter") << QString(u"\u00e9"_qs) << "%C3%A9"
                                        << "%E9";
        QTest::newRow("euro sign") << QString(u"\u20ac"_qs) << "%E2%82%AC"
                                   << "%80";
        // Windows-1252 has no Omega; the character is replaced by "?", which is then escaped as
        // %3F.
        QTest::newRow("outside the code page") << QString(u"\u03a9"_qs) << "%CE%A9"
                                               << "%3F";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    // Form encoding writes UTF-8 unless asked for the bytes of Windows-1252.
    void encoding()
    {
        QFETCH(QString, text);
        QFETCH(QString, form);
        QFETCH(QString, form1252);
        QCOMPARE(modDSSock::URLEncodeForm(text), form);
        QCOMPARE(modDSSock::URLEncodeForm(text, modDSSock::UrlCharset::Windows1252), form1252);
    }

    // Each variant of the one percent-encoder, byte for byte: the addresses made with it stay as
    // they were when each caller had an encoder of its own.
    void encoderVariants_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("form1252");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("queryPlus");
        // The expected values are passed in column order: form, form in Windows-1252, query, query
        // with plus. They are pure ASCII, as percent-encoded text is, so fromLatin1 loses nothing.
        const auto row = [](const char* name, const QString& text, const char* form, const char* form1252,
                            const char* query, const char* queryPlus) {
            QTest::newRow(name) << text << QString::fromLatin1(form) << QString::fromLatin1(form1252)
                                << QString::fromLatin1(query) << QString::fromLatin1(queryPlus);
        };
        row("blank", u" "_qs, "+", "+", "%20", "+");
        row("two blanks", u"a  b"_qs, "a++b", "a++b", "a%20%20b", "a++b");
        row("plus", u"+"_qs, "%2B", "%2B", "%2B", "%2B");
        // The form variants escape the tilde and the underscore, while the query variants leave
        // both as they are. This and the blank are where the two families differ for ASCII text.
        row("tilde", u"~"_qs, "%7E", "%7E", "~", "~");
        row("underscore", u"_"_qs, "%5F", "%5F", "_", "_");
        row("asterisk", u"*"_qs, "%2A", "%2A", "%2A", "%2A");
        row("dot", u"."_qs, ".", ".", ".", ".");
        row("hyphen", u"-"_qs, "-", "-", "-", "-");
        row("percent", u"%"_qs, "%25", "%25", "%25", "%25");
        // The "%" is escaped whatever follows it, so text that is already encoded gets encoded a
        // second time: "%20" becomes "%2520". Callers must pass plain text.
        row("an escape in the text", u"%20"_qs, "%2520", "%2520", "%2520", "%2520");
        row("marks together", u"x_y~z*.-"_qs, "x%5Fy%7Ez%2A.-", "x%5Fy%7Ez%2A.-", "x_y~z%2A.-", "x_y~z%2A.-");
        row("query characters", u"a=b&c/d?#"_qs, "a%3Db%26c%2Fd%3F%23", "a%3Db%26c%2Fd%3F%23", "a%3Db%26c%2Fd%3F%23",
            "a%3Db%26c%2Fd%3F%23");
        row("quotes and brackets", u"'!()"_qs, "%27%21%28%29", "%27%21%28%29", "%27%21%28%29", "%27%21%28%29");
        row("line break", u"\r\n"_qs, "%0D%0A", "%0D%0A", "%0D%0A", "%0D%0A");
        row("Latin-1 letter", u"\u00e9"_qs, "%C3%A9", "%E9", "%C3%A9", "%C3%A9");
        row("euro sign", u"\u20ac"_qs, "%E2%82%AC", "%80", "%E2%82%AC", "%E2%82%AC");
        // Each of the three letters takes three bytes in UTF-8 but a single %3F in Windows-1252,
        // and the blank still follows its variant's rule.
        row("non-Latin words", u"\u6771\u4eac \u30db"_qs, "%E6%9D%B1%E4%BA%AC+%E3%83%9B", "%3F%3F+%3F",
            "%E6%9D%B1%E4%BA%AC%20%E3%83%9B", "%E6%9D%B1%E4%BA%AC+%E3%83%9B");
        // U+1F600 is two UTF-16 units but one character: four UTF-8 bytes, and one %3F rather than
        // two. Encoding the units separately would break both.
        row("beyond the first plane", u"\U0001F600"_qs, "%F0%9F%98%80", "%3F", "%F0%9F%98%80", "%F0%9F%98%80");
        row("empty", QString(), "", "", "", "");
    }

    void encoderVariants()
    {
        QFETCH(QString, text);
        QFETCH(QString, form);
        QFETCH(QString, form1252);
        QFETCH(QString, query);
        QFETCH(QString, queryPlus);
        QCOMPARE(modDSSock::URLEncodeForm(text), form);
        QCOMPARE(modDSSock::URLEncodeForm(text, modDSSock::UrlCharset::Windows1252), form1252);
        QCOMPARE(modDSSock::URLEncodeQuery(text), query);
        // Compared with the same column as the call before, which fixes Percent20 as the default
        // for a blank.
        QCOMPARE(modDSSock::URLEncodeQuery(text, modDSSock::QueryBlank::Percent20), query);
        QCOMPARE(modDSSock::URLEncodeQuery(text, modDSSock::QueryBlank::Plus), queryPlus);
    }

    void addHTTPToURL_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        QTest::newRow("trimmed and completed") << " host/a "
                                               << "http://host/a";
        // The scheme is recognised in either case and then left as typed, not lowered or doubled.
        QTest::newRow("scheme in capitals") << "HTTP://X"
                                            << "HTTP://X";
        QTest::newRow("https") << "https://x"
                               << "https://x";
        QTest::newRow("port and query") << "host:81/?q=1"
                                        << "http://host:81/?q=1";
        QTest::newRow("tabs are not blanks") << "\thost"
                                             << "http://\thost";
    }

    void addHTTPToURL()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        QCOMPARE(modCommon::AddHTTPToURL(text), url);
    }

    void removeInvalidFileChars_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("slash, colon, question mark") << "a/b:c?"
                                                     << "abc";
        QTest::newRow("every invalid character") << "\\/:*?<>|\"x"
                                                 << "x";
        // The zero character is added as a QChar because a plain literal would end at it and the
        // rest of the text would be lost.
        QTest::newRow("control characters") << QString("a" + QChar(0) + "b\tc") << "abc";
        QTest::newRow("comma and blank stay") << "shoes, red"
                                              << "shoes, red";
        // "." and ".." name the folder itself and its parent, so neither is usable as a file name,
        // and the result is empty.
        QTest::newRow("dot refused") << "."
                                     << "";
        QTest::newRow("dot dot refused") << ".."
                                         << "";
        // The check for dots has to come after the removal: "./." holds no bad name at first but
        // becomes ".." once the slash is gone.
        QTest::newRow("dot dot after cleaning") << "./."
                                                << "";
        // With its slash removed the text is one plain name, so the dots at its front no longer
        // lead to the parent folder.
        QTest::newRow("path climbing") << "../x"
                                       << "..x";
        QTest::newRow("empty") << ""
                               << "";
    }

    void removeInvalidFileChars()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QCOMPARE(modCommon::RemoveInvalidFileChars(text), name);
    }

    void truthValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // -1 none, 0 false, 1 true
        QTest::newRow("True") << u"True"_qs << 1;
        QTest::newRow("false in capitals, blanks around") << u"  FALSE "_qs << 0;
        QTest::newRow("zero") << u"0"_qs << 0;
        // A number other than zero counts as true. The fraction 0.5 does too, so the text must not
        // be cut to an integer first, which would give 0 and false.
        QTest::newRow("minus one") << u"-1"_qs << 1;
        QTest::newRow("a fraction") << u"0.5"_qs << 1;
        // Neither a number nor True or False: the answer is none, which a caller can tell apart
        // from false.
        QTest::newRow("a decimal comma is no number") << u"0,5"_qs << -1;
        QTest::newRow("a word") << u"yes"_qs << -1;
        QTest::newRow("empty") << QString() << -1;
    }

    void truthValue()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const std::optional<bool> value = modCommon::truthValue(text);
        QCOMPARE(value.has_value(), expected >= 0);
        // An empty optional must not be dereferenced, so the value is compared only when there is
        // one; the check above has already settled whether there should be.
        if (value)
            QCOMPARE(*value, expected == 1);
    }
};

// As the class is defined in this .cpp file, its moc output has to be included after the
// definition for the test slots to be found and linked.
QUORLEN_TEST_MAIN(tst_TextUtilities)
#include "tst_TextUtilities.moc"
