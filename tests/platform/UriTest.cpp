#include <gtest/gtest.h>
#include <winrt/Windows.Foundation.h>

#include "codeOf.h"

using winrt::Windows::Foundation::Uri;

namespace {

std::string absolute(const std::string& text) {
    return winrt::to_string(Uri(winrt::to_hstring(text)).AbsoluteUri());
}

}  // namespace

TEST(UriTest, Normalises) {
    const std::pair<const char*, const char*> cases[] = {
        {"HTTP://EXAMPLE.com", "http://example.com/"},
        {"http://example.com:80/x", "http://example.com/x"},
        {"https://example.com:443", "https://example.com/"},
        {"https://example.com:80", "https://example.com:80/"},
        {"http://user:PASS@example.com", "http://user:PASS@example.com/"},
        {"http://example.com/a/./b/../c", "http://example.com/a/c"},
        {"http://example.com/../../x", "http://example.com/x"},
        {"http://example.com/a b?c d#e f", "http://example.com/a%20b?c%20d#e%20f"},
        {"http://example.com/\"<>^`{}|", "http://example.com/%22%3C%3E%5E%60%7B%7D|"},
        {"http://example.com/?q=\"{}\"", "http://example.com/?q=%22{}%22"},
        {"http://example.com/ü?ü#ü", "http://example.com/%C3%BC?%C3%BC#%C3%BC"},
        {"http://exämple.de/", "http://xn--exmple-cua.de/"},
        {"http://example.com/%2f%zz", "http://example.com/%2F%zz"},
        {"http:\\\\example.com\\a\\b?c\\d", "http://example.com/a/b?c\\d"},
        {" \t http://exam\nple.com/ \r\n", "http://example.com/"},
        {"http://[::1]:80/x", "http://[::1]/x"},
        {"http://example.com/?", "http://example.com/?"},
        {"FILE:///C:/data/a page.html", "file:///C:/data/a%20page.html"},
        {"file://C:\\data\\page.html", "file:///C:/data/page.html"},
        {"file:/home/x/../y", "file:///home/y"},
        {"file://server/share", "file://server/share"},
        {"ms-local-stream://Zarvik/file/a b", "ms-local-stream://zarvik/file/a%20b"},
        {"custom://a:0/x", "custom://a:0/x"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(absolute(text), expected) << text;
        EXPECT_EQ(absolute(expected), expected) << text;
    }
}

TEST(UriTest, TellsItsParts) {
    const Uri page(L"HTTP://Example.com/a b?c=d#e");
    EXPECT_EQ(page.SchemeName(), L"http");
    EXPECT_EQ(page.Path(), L"/a%20b");
    EXPECT_EQ(page.Query(), L"?c=d");
    const Uri file(L"file:///C:/data/a%20page.html");
    EXPECT_EQ(file.Path(), L"/C:/data/a%20page.html");
    EXPECT_EQ(file.Query(), L"");
}

TEST(UriTest, RefusesWhatIsNoAbsoluteUri) {
    for (const char* text :
         {"", "   ", "page.html", "/page.html", "//example.com/", "1http://example.com/",
          "ht tp://example.com/", ":x", "http:", "http://", "http:///path", "http:example.com",
          "http://exa mple.com/", "http://a%2fb/", "http://a<b/", "http://example.com:99999/",
          "http://example.com:x/", "http://[::1/", "https://?x"}) {
        EXPECT_EQ(codeOf([&] { absolute(text); }), E_INVALIDARG) << text;
    }
    EXPECT_THROW(Uri(winrt::hstring(L"http://a/\0b", 11)), winrt::hresult_error);
}

// A navigation's URI comes from the page; whatever a browser navigates to must be accepted as it is.
TEST(UriTest, AcceptsWhatBrowsersNavigateTo) {
    const std::string large(8 << 20, 'A');
    for (const std::string& text : std::initializer_list<std::string>{
             "about:blank", "about:srcdoc", "data:text/html,<b>x</b>?y#z", "data://odd%20host/%zz",
             "data:", "javascript:alert(1)", "javascript://%0aalert(1)", "blob:http://localhost:8080/0f3e-11",
             "mailto:a@example.com", "intent://x/#Intent;scheme=y;end", "custom://a%20b%2F/%zz", "x-a+b.c:d",
             "http://localhost:8080/a/[b]?c[]=d|e#f[g]", "http://a_b.example/~c;d=e/!$&'()*+,-.:@_",
             "http://a;b@c;d:8080/e;f", "data:text/html;base64," + large, "http://example.com/?" + large}) {
        EXPECT_TRUE(absolute(text) == text) << text.substr(0, 100);
    }
}
