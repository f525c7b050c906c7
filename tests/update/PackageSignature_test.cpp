/*
 * Checks that a package verifies only with its exact stored bytes and a signature made by the key
 * from the folder's key file, that the built-in key is used when that file is absent, and that a
 * damaged key file gives no key at all.
 */
#include "update/PackageSignature.h"

#include "TestSupport.h"
#include "update/UpdateFixture.h"

#include <gtest/gtest.h>

namespace kvl {
namespace {

TEST(PackageSignature, OnlyTheKeysOwnSignatureOfTheSameBytesVerifies)
{
    test::TempDir dir;
    test::TestSigner signer, stranger;
    const std::string package = dir.Write("Kelvane.pkg", test::Compressed("new program"));
    const std::string signature = signer.Sign(test::ReadFile(package));

    // No key file beside the program: the built-in release key, which never signed this.
    EXPECT_FALSE(VerifyPackageFile(package, signature, dir.Path()));

    dir.Write(kPublicKeyFileName, signer.PublicKeyHex() + "\n");
    EXPECT_TRUE(VerifyPackageFile(package, signature, dir.Path()));
    // Spaces and a newline around the signature hex are ignored.
    EXPECT_TRUE(VerifyPackageFile(package, " " + signature + "\n", dir.Path()));
    EXPECT_FALSE(VerifyPackageFile(package, stranger.Sign(test::ReadFile(package)), dir.Path()));
    EXPECT_FALSE(VerifyPackageFile(package, "", dir.Path()));
    // Two fewer hex digits make the signature one byte short.
    EXPECT_FALSE(VerifyPackageFile(package, signature.substr(2), dir.Path()));
    // Right length, but the first two characters are not hex.
    EXPECT_FALSE(VerifyPackageFile(package, "zz" + signature.substr(2), dir.Path()));
    EXPECT_FALSE(VerifyPackageFile(dir.Path() + "missing.pkg", signature, dir.Path()));
    // One appended byte is enough to break the signature.
    dir.Write("Kelvane.pkg", test::ReadFile(package) + "x");
    EXPECT_FALSE(VerifyPackageFile(package, signature, dir.Path()));
}

TEST(PackageSignature, ABrokenKeyFileTrustsNothing)
{
    test::TempDir dir;
    EXPECT_TRUE(ReleasePublicKey(dir.Path()).has_value()); // the built-in key
    // Each of these gives no key, with no fallback to the built-in one.
    for (const char* broken :
         {"", "1234", "not a key at all", "7ba5bfcf73f6988a6b4655327d4153bb9885b6224a11c10b8180"}) {
        dir.Write(kPublicKeyFileName, broken);
        EXPECT_FALSE(ReleasePublicKey(dir.Path()).has_value()) << broken;
    }
}

} // namespace
} // namespace kvl
