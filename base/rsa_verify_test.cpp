// Checks signatures made by the openssl command line with keys generated for the test run.
#include "base/rsa_verify.h"

#include <gtest/gtest.h>

#include "base/testing/openssl_signer.h"

namespace {

TEST(RsaVerify, AcceptsGenuineAndRefusesTamperedSignatures) {
  yy::testing::OpensslSigner a("a"), b("b");
  ASSERT_TRUE(a.ok() && b.ok());
  const yy::RsaPublicKey key = a.PublicKey();
  ASSERT_FALSE(key.empty());
  // A 2048-bit key from the signer gives a 256-byte modulus.
  EXPECT_EQ(key.SizeInBytes(), 256u);

  const std::string message = "MZ program bytes \x01\x02\x03 and more";
  const std::string signature = a.Sign(message);
  EXPECT_TRUE(key.Verify(message, signature));

  std::string changedMessage = message;
  // One flipped bit in the message changes its SHA-256 digest, so the same signature no longer
  // matches.
  changedMessage[5] ^= 1;
  EXPECT_FALSE(key.Verify(changedMessage, signature));

  std::string changedSignature = signature;
  changedSignature[100] ^= 0x40;
  EXPECT_FALSE(key.Verify(message, changedSignature));

  // A signature one byte short is refused by the length check before any arithmetic.
  EXPECT_FALSE(key.Verify(message, signature.substr(1)));
  EXPECT_FALSE(key.Verify(message, ""));
  EXPECT_FALSE(key.Verify(message, std::string(256, '\xFF')));  // not below the modulus
  EXPECT_FALSE(b.PublicKey().Verify(message, signature));       // another signer
  // An empty message still has a digest, so it can be signed and checked.
  EXPECT_TRUE(b.PublicKey().Verify("", b.Sign("")));
}

TEST(RsaPublicKeyText, RefusesWhatIsNoModulus) {
  for (const char* text : {"", "Modulus=", "xyz", "Modulus=ABCD", "Modulus=10"}) {
    // Each text is refused for size before its digits are read: at most four hex digits, far below
    // the 256 needed.
    EXPECT_TRUE(yy::RsaPublicKey::FromModulusHex(text).empty()) << text;
  }
  EXPECT_TRUE(yy::RsaPublicKey::FromModulusHex(std::string(512, 'E')).empty()) << "even modulus";
  // Making the last digit odd lets the same 512-digit text through.
  EXPECT_FALSE(yy::RsaPublicKey::FromModulusHex(std::string(511, 'E') + "F").empty());
}

}  // namespace
