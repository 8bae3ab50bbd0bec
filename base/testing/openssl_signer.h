// Test support (native only): an RSA key made with the openssl command line for one test run,
// signing as a release build server would sign update files.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/rsa_verify.h"

namespace yy::testing {

class OpensslSigner {
 public:
  // Makes a fresh 2048-bit key in a temporary folder; ok() tells whether that worked.
  explicit OpensslSigner(const std::string& name) {
    static int serial = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("signer_" + name + "_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    std::filesystem::create_directories(dir_);
    const std::string key = Path("key.pem");
    ok_ = std::system(("openssl genrsa -out " + key + " 2048 2>/dev/null && openssl rsa -in " + key +
                       " -modulus -noout > " + Path("modulus") + " 2>/dev/null").c_str()) == 0;
  }
  ~OpensslSigner() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  OpensslSigner(const OpensslSigner&) = delete;
  OpensslSigner& operator=(const OpensslSigner&) = delete;

  bool ok() const { return ok_; }
  std::string ModulusHex() const { return Read(Path("modulus")); }
  RsaPublicKey PublicKey() const { return RsaPublicKey::FromModulusHex(ModulusHex()); }

  // The raw signature bytes (RSASSA-PKCS1-v1_5, SHA-256) of `message`; empty on failure.
  std::string Sign(const std::string& message) const {
    std::ofstream(Path("message"), std::ios::binary) << message;
    const std::string cmd = "openssl dgst -sha256 -sign " + Path("key.pem") + " -out " + Path("signature") + " " +
                            Path("message");
    if (std::system(cmd.c_str()) != 0) return {};
    return Read(Path("signature"));
  }

 private:
  std::string Path(const char* file) const { return (dir_ / file).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path dir_;
  bool ok_ = false;
};

}  // namespace yy::testing
