/*
 * Checks the MD5 helper on plain strings, on raw file bytes and on JSON files whose digest must
 * not depend on layout. The fixture gives each test a temp directory named after the running test
 * and deletes it afterwards. The JSON checks rest on compression: the digest of a JSON file must
 * equal the string digest of its text with whitespace outside strings removed.
 */
#include "framework/md5_helper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using lk::KestrovaMd5Helper;

namespace {

class Md5HelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("lk_md5_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    const auto p = dir / name;
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // digest reads it. Binary mode stops newline translation, which would change the byte digest
    // on some platforms.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  std::filesystem::path dir;
};

TEST_F(Md5HelperTest, StringDigest) {
  EXPECT_EQ(KestrovaMd5Helper::GetStringMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(KestrovaMd5Helper::GetStringMD5(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(Md5HelperTest, CompressKeepsSpaceInsideStrings) {
  // An escaped quote must not end a string, while the quote after an escaped backslash must.
  // Otherwise the spaces after "d" would be kept, or the one before y dropped.
  EXPECT_EQ(KestrovaMd5Helper::Compress("{ \"a b\" :\t1,\n  \"c\" : \"x \\\" y\" ,\r\n \"d\":\"\\\\\" , \"e\" : 2 }"),
            "{\"a b\":1,\"c\":\"x \\\" y\",\"d\":\"\\\\\",\"e\":2}");
}

TEST_F(Md5HelperTest, JsonFileDigestIgnoresLayout) {
  const std::string a = Write("a.json", "{\"name\": \"Lark spire\", \"list\": [1, 2, 3]}");
  // Same data as a.json behind a UTF-8 byte order mark, which the JSON digest must ignore too.
  const std::string b = Write("b.json", "\xEF\xBB\xBF{\n\t\"name\" : \"Lark spire\",\n\t\"list\" : [ 1,2,\n 3 ]\n}\n");
  const std::string c = Write("c.json", "{\"name\": \"Larkspire\", \"list\": [1, 2, 3]}");
  EXPECT_EQ(KestrovaMd5Helper::GetJsonFileMD5(a), KestrovaMd5Helper::GetJsonFileMD5(b));
  EXPECT_EQ(KestrovaMd5Helper::GetJsonFileMD5(a),
            KestrovaMd5Helper::GetStringMD5("{\"name\":\"Lark spire\",\"list\":[1,2,3]}"));
  EXPECT_NE(KestrovaMd5Helper::GetJsonFileMD5(a), KestrovaMd5Helper::GetJsonFileMD5(c));
  EXPECT_NE(KestrovaMd5Helper::GetByteFileMD5(a), KestrovaMd5Helper::GetByteFileMD5(b));
  EXPECT_EQ(KestrovaMd5Helper::GetByteFileMD5(Write("abc.bin", "abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(KestrovaMd5Helper::GetJsonFileMD5((dir / "missing.json").string()), "");
  EXPECT_EQ(KestrovaMd5Helper::GetByteFileMD5((dir / "missing.bin").string()), "");
}

TEST_F(Md5HelperTest, FormatLayout) {
  // The braces and comma inside "x,{y}" must not trigger a line break or an indent.
  EXPECT_EQ(KestrovaMd5Helper::Format("{ \"a\" : {}, \"b\" : { \"c\" : 1, \"d\" : \"x,{y}\" } }"),
            "{\n"
            "\t\"a\": {},\n"
            "\t\"b\": {\n"
            "\t\t\"c\": 1,\n"
            "\t\t\"d\": \"x,{y}\"\n"
            "\t}\n"
            "}\n");
  EXPECT_EQ(KestrovaMd5Helper::Format("{\"e\":[]}"), "{\n\t\"e\": []\n}\n");
  EXPECT_EQ(KestrovaMd5Helper::Format("{\"a\":{\"b\":1},\"c\":[],\"d\":2}"),
            "{\n\t\"a\": {\n\t\t\"b\": 1\n\t},\n\t\"c\": [],\n\t\"d\": 2\n}\n");
}

}  // namespace
