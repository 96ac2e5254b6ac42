// A real callbreak-server serving a page's folder (--web-root) beside its
// API: a table of requests (paths, encodings, hashed and plain names, HEAD,
// a range, methods, attempts to leave the folder by "..", escapes, links,
// hidden names, a FIFO) on one kept-alive connection, then the conditional
// requests a browser revalidates with, and a file changed while served.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "server/tests/HttpTestClient.h"
#include "tests/backend/ServerProcess.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using server::testing::HttpConnection;
using server::testing::HttpReply;
using server::testing::RequestText;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Replaces the content of a file that exists already, which the revalidation test uses to change
// the page under a running server. Binary mode keeps the bytes as given.
void Write(const fs::path& file, const std::string& content) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

// Gives each test a fresh temporary folder and a server of its own. The web root is the "page"
// folder inside it, so secret.txt, the database and the log lie one level above what may be
// served.
class StaticFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "callbreak-files-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so it needs a writable buffer, and
    // folder_ can be set only afterwards. If this fails, server_ stays null, which TearDown allows
    // for.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    root_ = folder_ / "page";
    // The folder as the page's packager writes it, and what must never be served.
    Write(root_ / "index.html", "<!doctype html><title>page</title>");
    // The .br and .gz copies hold plain text, each different, so the body of an answer shows which
    // file was sent.
    Write(root_ / "index.html.br", "brotli of the page");
    Write(root_ / "index.html.gz", "gzip of the page");
    Write(root_ / "sw.js", "self.addEventListener('fetch', () => {});");
    // The explicit length keeps the leading NUL, which would otherwise end the string at once: 1
    // byte for it and 11 for "asm program" make 12.
    Write(root_ / "callbreak.0123456789ab.wasm", std::string("\0asm program", 12));
    Write(root_ / "callbreak.0123456789ab.wasm.br", "brotli of the program");
    Write(root_ / "DejaVuSans.abcdef012345.ttf", "a font");
    Write(root_ / "manifest.0a2f211851a5.webmanifest", "{}");
    Write(root_ / "sub" / "index.html", "the sub-folder's page");
    Write(root_ / ".callbreak-page", "index.html\nsw.js\n");
    Write(folder_ / "secret.txt", "outside the web root");
    // Two links with opposite outcomes: this one points out of the web root and must answer 404,
    // while alias.html resolves inside it and is served.
    fs::create_symlink(folder_ / "secret.txt", root_ / "escape.txt");
    fs::create_symlink("index.html", root_ / "alias.html");
    // An ordinary open for reading waits on a FIFO that has no writer, so this entry checks that
    // the server answers 404 rather than hanging on it.
    ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0600), 0);
    server_ = std::make_unique<ServerProcess>(CALLBREAK_SERVER_BINARY, "sqlite:" + (folder_ / "server.db").string(),
                                              folder_ / "server.log",
                                              std::vector<std::string>{"--threads", "4", "--io-threads", "1",
                                                                       "--web-root", root_.string()});
    ASSERT_TRUE(server_->Start()) << server_->Problem() << "\n" << server_->LogTail();
  }

  void TearDown() override {
    const bool failed = HasFailure();
    // Stopped before the log is read and before the folder is removed, since the server has its
    // database and log in there.
    if (server_ && server_->Running()) server_->Stop();
    if (failed && server_) std::cerr << "---- server log ----\n" << server_->LogTail() << "\n";
    std::error_code ignored;
    // After a failure the folder stays for inspection. The error_code overload keeps a failed
    // removal from throwing out of the teardown.
    if (!failed) fs::remove_all(folder_, ignored);
  }

  // One request and its answer on the caller's connection; empty when the request could not be
  // sent.
  std::optional<HttpReply> Get(HttpConnection& connection, const std::string& target, const Fields& fields = {},
                               const std::string& method = "GET") {
    if (!connection.Send(RequestText(method, target, fields))) return std::nullopt;
    // An answer to HEAD may state a Content-Length with no body after it. The reader has to be
    // told, or it would wait for bytes that never come.
    return connection.Read(method == "HEAD");
  }

  fs::path folder_;
  fs::path root_;
  std::unique_ptr<ServerProcess> server_;
};

constexpr const char* kPage = "<!doctype html><title>page</title>";
// 31536000 s is 365 days. The table expects this for names with a hash in them, where new content
// gets a new name; plain names expect "no-cache".
constexpr const char* kForGood = "public, max-age=31536000, immutable";
constexpr const char* kNotFound = "{\"error\":\"not found\"}";

TEST_F(StaticFilesTest, ServesThePageFolderAndNothingOutsideIt) {
  // The defaults describe the uncompressed page, so a row spells out only what differs, up to its
  // last differing field. An empty body means the body is not compared.
  struct Case {
    const char* what;
    std::string method;
    std::string target;
    Fields fields;
    int status;
    std::string body;
    // "-": no such field.
    std::string encoding = "-";
    std::string cache = "no-cache";
    std::string type = "text/html; charset=utf-8";
    std::string vary = "Accept-Encoding";
  };
  const Fields browser = {{"Accept-Encoding", "gzip, deflate, br"}};
  const std::string wasm("\0asm program", 12);
  // Vary depends on whether a file has encoded copies, not on what was sent. The wasm asked with
  // gzip alone has only a .br copy, so its own bytes come back, still with Vary: Accept-Encoding;
  // the font has no copies and expects no Vary. Where weights are equal brotli wins, but
  // "br;q=0.4, gzip;q=0.5" must give gzip.
  const Case cases[] = {
      {"the page at /, asked without codings", "GET", "/", {}, 200, kPage},
      {"brotli for a browser", "GET", "/index.html", browser, 200, "brotli of the page", "br"},
      {"the address's query is not a part of the path", "GET", "/?seed=3&table=2", browser, 200, "brotli of the page", "br"},
      {"gzip when that is all it takes", "GET", "/", {{"Accept-Encoding", "gzip"}}, 200, "gzip of the page", "gzip"},
      {"a refused coding", "GET", "/", {{"Accept-Encoding", "br;q=0, gzip"}}, 200, "gzip of the page", "gzip"},
      {"the weightier coding", "GET", "/", {{"Accept-Encoding", "br;q=0.4, gzip;q=0.5"}}, 200, "gzip of the page", "gzip"},
      {"any coding", "GET", "/", {{"Accept-Encoding", "*"}}, 200, "brotli of the page", "br"},
      {"codings in capitals", "GET", "/", {{"Accept-Encoding", "BR"}}, 200, "brotli of the page", "br"},
      {"identity only", "GET", "/", {{"Accept-Encoding", "identity"}}, 200, kPage},
      {"a malformed weight refuses", "GET", "/", {{"Accept-Encoding", "br;q=high"}}, 200, kPage},
      {"a hashed program, kept for good", "GET", "/callbreak.0123456789ab.wasm", browser, 200, "brotli of the program", "br",
       kForGood, "application/wasm"},
      {"its own bytes without brotli", "GET", "/callbreak.0123456789ab.wasm", {{"Accept-Encoding", "gzip"}}, 200, wasm, "-",
       kForGood, "application/wasm"},
      {"a hashed file without copies", "GET", "/DejaVuSans.abcdef012345.ttf", browser, 200, "a font", "-", kForGood,
       "font/ttf", "-"},
      {"the manifest", "GET", "/manifest.0a2f211851a5.webmanifest", {}, 200, "{}", "-", kForGood,
       "application/manifest+json", "-"},
      {"the service worker, asked for again each time", "GET", "/sw.js", {}, 200,
       "self.addEventListener('fetch', () => {});", "-", "no-cache", "text/javascript; charset=utf-8", "-"},
      {"a sub-folder's page", "GET", "/sub/", {}, 200, "the sub-folder's page", "-", "no-cache",
       "text/html; charset=utf-8", "-"},
      {"an absolute-form target", "GET", "http://127.0.0.1/index.html", {}, 200, kPage},
      {"a link inside the folder", "GET", "/alias.html", {}, 200, kPage, "-", "no-cache", "text/html; charset=utf-8", "-"},
      {"a range is answered whole", "GET", "/index.html", {{"Range", "bytes=0-3"}}, 200, kPage},
      {"HEAD tells the length alone", "HEAD", "/index.html", {}, 200, ""},
      {"a folder without its slash", "GET", "/sub", {}, 404, kNotFound, "-", "-", "application/json", "-"},
      {"a file that is not there", "GET", "/missing.js", {}, 404, kNotFound, "-", "-", "application/json", "-"},
      {"up and out", "GET", "/../secret.txt", {}, 404, kNotFound, "-", "-", "application/json", "-"},
      {"up and out, escaped", "GET", "/%2e%2e/secret.txt", {}, 404, kNotFound, "-", "-", "application/json", "-"},
      {"up and out, the slash escaped", "GET", "/..%2fsecret.txt", {}, 404, kNotFound, "-", "-", "application/json", "-"},
      {"down and up again", "GET", "/sub/../index.html", {}, 404, kNotFound, "-", "-", "application/json", "-"},
      {"a backslash", "GET", "/sub\\..\\index.html", {}, 404, kNotFound, "-", "-", "application/json", "-"},
      {"an empty segment", "GET", "//index.html", {}, 404, kNotFound, "-", "-", "application/json", "-"},
      {"a link out of the folder", "GET", "/escape.txt", {}, 404, kNotFound, "-", "-", "application/json", "-"},
      {"the folder's hidden list", "GET", "/.callbreak-page", {}, 404, kNotFound, "-", "-", "application/json", "-"},
      {"a FIFO", "GET", "/pipe", {}, 404, kNotFound, "-", "-", "application/json", "-"},
      {"an escaped NUL", "GET", "/index.html%00.png", {}, 400, "{\"error\":\"bad path\"}", "-", "-", "application/json",
       "-"},
      {"a broken escape", "GET", "/index%zz.html", {}, 400, "{\"error\":\"bad path\"}", "-", "-", "application/json", "-"},
      {"a POST", "POST", "/index.html", {}, 405, "{\"error\":\"method not allowed\"}", "-", "-", "application/json", "-"},
      {"the API stays the API", "GET", "/healthz", browser, 200, "{}", "-", "-", "application/json", "-"},
      {"and wants its token", "GET", "/v1/time", {}, 401, "", "-", "-", "application/json", "-"},
  };
  // One connection carries all the cases, so an answer with too many or too few bytes would also
  // spoil the ones after it. For that reason a missing answer ends the test instead of moving on
  // to the next row.
  HttpConnection connection(server_->Port());
  ASSERT_TRUE(connection.Connected());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<HttpReply> reply = Get(connection, c.target, c.fields, c.method);
    ASSERT_TRUE(reply) << "no answer; the connection must stay in step";
    EXPECT_EQ(reply->status, c.status);
    if (!c.body.empty()) {
      EXPECT_EQ(reply->body, c.body);
    }
    // Turns an empty value into "-", so a row can demand that a field is absent.
    const auto field = [&](const char* name) {
      const std::string value = reply->Header(name);
      return value.empty() ? std::string("-") : value;
    };
    EXPECT_EQ(field("Content-Encoding"), c.encoding);
    EXPECT_EQ(field("Cache-Control"), c.cache);
    if (c.method != "HEAD") {
      EXPECT_EQ(field("Content-Type"), c.type);
    }
    EXPECT_EQ(field("Vary"), c.vary);
    if (c.status == 405) {
      EXPECT_EQ(reply->Header("Allow"), "GET, HEAD");
    }
    // Picks out the served files: /healthz also answers 200, but its row expects no Cache-Control
    // and so skips these checks.
    if (c.status == 200 && c.cache != "-") {
      // Agrees with the row that sends a Range and still expects 200 with the whole page.
      EXPECT_EQ(reply->Header("Accept-Ranges"), "none");
      EXPECT_EQ(reply->Header("X-Content-Type-Options"), "nosniff");
      EXPECT_FALSE(reply->Header("ETag").empty());
      EXPECT_FALSE(reply->Header("Last-Modified").empty());
    }
    if (c.method == "HEAD") {
      // The HEAD row sends no Accept-Encoding, so the length is that of the plain page, 34 bytes,
      // and not of a compressed copy.
      EXPECT_EQ(reply->Header("Content-Length"), std::to_string(std::string(kPage).size()));
    }
  }
}

// Takes the tag and time from a first brotli answer, sends them back in different conditional
// requests, then rewrites the file and expects the old tag to stop matching.
TEST_F(StaticFilesTest, ABrowsersRevalidationIsAnsweredNotModifiedUntilTheFileChanges) {
  HttpConnection connection(server_->Port());
  const Fields brotli = {{"Accept-Encoding", "br"}};
  const std::optional<HttpReply> first = Get(connection, "/", brotli);
  ASSERT_TRUE(first);
  const std::string tag = first->Header("ETag");
  const std::string modified = first->Header("Last-Modified");
  ASSERT_FALSE(tag.empty());
  // Without Accept-Encoding the same address gives the plain file, whose tag has to differ, or a
  // cache could take one coding's bytes for the other's.
  const std::optional<HttpReply> plain = Get(connection, "/");
  ASSERT_TRUE(plain);
  EXPECT_NE(plain->Header("ETag"), tag) << "each coding is a representation of its own";

  struct Case {
    const char* what;
    Fields fields;
    int status;
  };
  // Rows without Accept-Encoding ask about the plain file: "*" matches it, the brotli tag does
  // not. The last row pairs a wrong tag with a matching time and expects 200, because
  // If-None-Match decides whenever it is present.
  const Case cases[] = {
      {"its own tag", {{"Accept-Encoding", "br"}, {"If-None-Match", tag}}, 304},
      {"its tag, weak", {{"Accept-Encoding", "br"}, {"If-None-Match", "W/" + tag}}, 304},
      {"its tag among others", {{"Accept-Encoding", "br"}, {"If-None-Match", "\"x\", " + tag}}, 304},
      {"any tag", {{"If-None-Match", "*"}}, 304},
      {"another tag", {{"Accept-Encoding", "br"}, {"If-None-Match", "\"x\""}}, 200},
      {"the brotli tag for the plain file", {{"If-None-Match", tag}}, 200},
      {"its time", {{"Accept-Encoding", "br"}, {"If-Modified-Since", modified}}, 304},
      {"a time long before", {{"Accept-Encoding", "br"}, {"If-Modified-Since", "Sun, 06 Nov 1994 08:49:37 GMT"}}, 200},
      {"a time that is no date", {{"Accept-Encoding", "br"}, {"If-Modified-Since", "yesterday"}}, 200},
      {"a tag that differs outweighs the time", {{"Accept-Encoding", "br"}, {"If-None-Match", "\"x\""},
                                                  {"If-Modified-Since", modified}}, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<HttpReply> reply = Get(connection, "/", c.fields);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    // The rest holds for a 304 alone; for the 200 rows the status is the whole check.
    if (c.status != 304) continue;
    EXPECT_EQ(reply->body, "");
    EXPECT_EQ(reply->Header("Content-Length"), "") << "a 304 tells of no body";
    EXPECT_EQ(reply->Header("Cache-Control"), "no-cache");
    EXPECT_EQ(reply->Header("Vary"), "Accept-Encoding");
    EXPECT_FALSE(reply->Header("ETag").empty());
  }

  // A new version of the page: the next answer is the new file, with a new tag.
  Write(root_ / "index.html.br", "brotli of the page's next version");
  // Sends the old tag, so a server still holding on to the earlier version would answer 304. The
  // new text is 33 bytes against 18, so the change shows in the size even if both writes share a
  // timestamp.
  const std::optional<HttpReply> next = Get(connection, "/", {{"Accept-Encoding", "br"}, {"If-None-Match", tag}});
  ASSERT_TRUE(next);
  EXPECT_EQ(next->status, 200);
  EXPECT_EQ(next->body, "brotli of the page's next version");
  EXPECT_NE(next->Header("ETag"), tag);
}

}  // namespace
}  // namespace e2e
