// Checks signatures made by the openssl command line with a key generated for the test run.
#include "base/rsa_verify.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class RsaVerify : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("rsa_verify_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    for (const char* name : {"a", "b"}) {
      const std::string key = (dir_ / name).string();
      ASSERT_EQ(std::system(("openssl genrsa -out " + key + ".pem 2048 2>/dev/null && "
                             "openssl rsa -in " + key + ".pem -modulus -noout > " + key + ".mod").c_str()),
                0);
    }
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static yy::RsaPublicKey Key(const char* name) {
    return yy::RsaPublicKey::FromModulusHex(ReadFile(dir_ / (std::string(name) + ".mod")));
  }

  static std::string Sign(const char* keyName, const std::string& message) {
    WriteFile(dir_ / "msg", message);
    const std::string cmd = "openssl dgst -sha256 -sign " + (dir_ / keyName).string() + ".pem -out " +
                            (dir_ / "sig").string() + " " + (dir_ / "msg").string();
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return ReadFile(dir_ / "sig");
  }

  static fs::path dir_;
};

fs::path RsaVerify::dir_;

TEST_F(RsaVerify, AcceptsGenuineAndRefusesTamperedSignatures) {
  const yy::RsaPublicKey key = Key("a");
  ASSERT_FALSE(key.empty());
  EXPECT_EQ(key.SizeInBytes(), 256u);

  const std::string message = "MZ program bytes \x01\x02\x03 and more";
  const std::string signature = Sign("a", message);
  EXPECT_TRUE(key.Verify(message, signature));

  std::string changedMessage = message;
  changedMessage[5] ^= 1;
  EXPECT_FALSE(key.Verify(changedMessage, signature));

  std::string changedSignature = signature;
  changedSignature[100] ^= 0x40;
  EXPECT_FALSE(key.Verify(message, changedSignature));

  EXPECT_FALSE(key.Verify(message, signature.substr(1)));
  EXPECT_FALSE(key.Verify(message, ""));
  EXPECT_FALSE(key.Verify(message, std::string(256, '\xFF')));  // not below the modulus
  EXPECT_FALSE(Key("b").Verify(message, signature));             // another signer
  EXPECT_TRUE(Key("b").Verify("", Sign("b", "")));
}

TEST(RsaPublicKeyText, RefusesWhatIsNoModulus) {
  for (const char* text : {"", "Modulus=", "xyz", "Modulus=ABCD", "Modulus=" /* even: */ "10"}) {
    EXPECT_TRUE(yy::RsaPublicKey::FromModulusHex(text).empty()) << text;
  }
  EXPECT_TRUE(yy::RsaPublicKey::FromModulusHex(std::string(512, 'E')).empty()) << "even modulus";
  EXPECT_FALSE(yy::RsaPublicKey::FromModulusHex(std::string(511, 'E') + "F").empty());
}

}  // namespace
