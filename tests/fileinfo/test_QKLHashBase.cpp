/*
 * Checks what the hash classes share: digest objects and their text and number forms, byte-order
 * copies, text conversion, and the feeding of bytes and streams into a hash. The early tests build
 * digests directly through the THashResult factories and need no algorithm. The later ones run
 * messages through MD5 and SHA-256, where data goes in by TransformBytes or ComputeStream, and
 * TransformFinal gives the digest and resets the object. One hash object serves several messages
 * in a test, so the tests depend on that reset.
 */
#include "fileinfo/QKLHashBase.h"

#include <gtest/gtest.h>

#include "fileinfo/QKLHashMD5.h"
#include "fileinfo/QKLHashSHA2.h"

using namespace tally;

namespace {

THashBytes Bytes(std::initializer_list<int> AValues) {
  THashBytes Out;
  for (int V : AValues) Out.push_back(static_cast<uint8_t>(V));
  return Out;
}

// A stream that gives its bytes in short reads and then fails.
class TFailingStream : public THashStream {
 public:
  explicit TFailingStream(int64_t AGoodBytes) : FGood(AGoodBytes) {}
  int64_t Read(uint8_t* ABuffer, int64_t ACount) override {
    // Fails once the good bytes are used up, so a reader has already hashed data when the -1
    // arrives.
    if (FPos >= FGood) return -1;
    // The cap of 1000 forces a reader to loop: 5000 good bytes take at least five reads before the
    // failing one.
    const int64_t N = std::min<int64_t>({ACount, FGood - FPos, 1000});
    std::memset(ABuffer, 'x', static_cast<size_t>(N));
    FPos += N;
    return N;
  }
  int64_t Position() const override { return FPos; }
  int64_t Size() const override { return -1; }

 private:
  int64_t FGood;
  int64_t FPos = 0;
};

}  // namespace

TEST(QKLHashBase, HexTextForms) {
  const IHashDigest D8 = THashResult::CreateFromBytes(Bytes({0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60, 0x71}));
  EXPECT_EQ("0A1B2C3D4E5F6071", D8->ToString(false));
  // The grouped form puts a dash after 4 bytes, while BytesToDashedHex below puts one between
  // single bytes.
  EXPECT_EQ("0A1B2C3D-4E5F6071", D8->ToString(true));
  EXPECT_EQ("0A1B2C3D4E5F6071", D8->ToPlainHex());
  EXPECT_EQ("0A-1B-2C-3D-4E-5F-60-71", BytesToDashedHex(D8->GetBytes()));

  const IHashDigest D2 = THashResult::CreateFromBytes(Bytes({0x0A, 0x1B}));
  EXPECT_EQ("0A1B", D2->ToString(true));
  EXPECT_EQ("0A1B", D2->ToString(false));
  EXPECT_EQ("0A", THashResult::CreateFromUInt8(0x0A)->ToString(true));
  EXPECT_EQ("", THashResult::CreateFromBytes({})->ToString(true));
  EXPECT_EQ("", BytesToDashedHex({}));
  // A length that is no multiple of 4 ends with a shorter run.
  EXPECT_EQ("01020304-05", BytesToHexString(Bytes({1, 2, 3, 4, 5}), true));
}

TEST(QKLHashBase, NumberAccessorsReadMostSignificantFirst) {
  EXPECT_EQ(0x0A1B2C3Du, THashResult::CreateFromBytes(Bytes({0x0A, 0x1B, 0x2C, 0x3D}))->GetUInt32());
  EXPECT_EQ(-2, THashResult::CreateFromInt32(-2)->GetInt32());
  EXPECT_EQ("FFFFFFFE", THashResult::CreateFromInt32(-2)->ToString());
  EXPECT_EQ(0xBEEFu, THashResult::CreateFromUInt16(0xBEEF)->GetUInt16());
  EXPECT_EQ("0102030405060708", THashResult::CreateFromUInt64(0x0102030405060708ull)->ToString());
  EXPECT_EQ(0x0102030405060708ull, THashResult::CreateFromUInt64(0x0102030405060708ull)->GetUInt64());
  // Another size gives 0.
  EXPECT_EQ(0u, THashResult::CreateFromUInt16(0xBEEF)->GetUInt32());
  // The four bytes are 00 00 00 07. The result is 0 and not the low byte 7, because the sizes
  // differ.
  EXPECT_EQ(0u, THashResult::CreateFromInt32(7)->GetUInt8());
}

TEST(QKLHashBase, EqualsComparesWholeDigests) {
  const IHashDigest A = THashResult::CreateFromBytes(Bytes({1, 2, 3}));
  EXPECT_TRUE(A->Equals(THashResult::CreateFromBytes(Bytes({1, 2, 3}))));
  EXPECT_FALSE(A->Equals(THashResult::CreateFromBytes(Bytes({1, 2}))));
  EXPECT_FALSE(A->Equals(THashResult::CreateFromBytes(Bytes({1, 2, 4}))));
  EXPECT_FALSE(A->Equals(nullptr));
  EXPECT_TRUE(ConstantTimeEquals({}, {}));
}

// The code starts at 0 and, for each character, is rotated left by 5 and xored with it. For QUI=
// it runs 0x51, 0xA75, 0x14EE9, 0x29DD1D.
TEST(QKLHashBase, HashCodeOfBase64Text) {
  // "AB" -> Base64 "QUI=" -> rotate-xor of Q, U, I, =.
  EXPECT_EQ(0x29DD1Du, THashResult::CreateFromBytes(Bytes({'A', 'B'}))->GetHashCode());
  // "hi" -> "aGk=", upper-cased to "AGK=" before the code is taken.
  EXPECT_EQ(0x21955Du, THashResult::CreateFromBytes(Bytes({'h', 'i'}))->GetHashCode());
  // 0xFF is no UTF-8: it becomes U+FFFD (EF BF BD) -> "77+9".
  uint32_t Expected = 0;
  for (char C : std::string("77+9")) Expected = std::rotl(Expected, 5) ^ static_cast<uint8_t>(C);
  EXPECT_EQ(Expected, THashResult::CreateFromBytes(Bytes({0xFF}))->GetHashCode());
}

TEST(QKLHashBase, ByteOrderCopies) {
  const uint8_t Src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t Dst[8] = {};
  // The count is in bytes. Each run of 4 is reversed on its own, so the two halves do not mix.
  SwapCopy32(Src, 0, Dst, 0, 8);
  EXPECT_EQ((std::vector<uint8_t>{4, 3, 2, 1, 8, 7, 6, 5}), std::vector<uint8_t>(Dst, Dst + 8));
  SwapCopy64(Src, 0, Dst, 0, 8);
  EXPECT_EQ((std::vector<uint8_t>{8, 7, 6, 5, 4, 3, 2, 1}), std::vector<uint8_t>(Dst, Dst + 8));

  // Unaligned: byte k goes to (dest index + k) xor 3.
  uint8_t Dst2[8] = {};
  // Src[1] = 2 goes to 1 xor 3 = 2 and Src[2] = 3 goes to 2 xor 3 = 1; the other bytes must stay
  // 0.
  SwapCopy32(Src, 1, Dst2, 1, 2);
  EXPECT_EQ((std::vector<uint8_t>{0, 3, 2, 0, 0, 0, 0, 0}), std::vector<uint8_t>(Dst2, Dst2 + 8));

  uint32_t Words[2];
  CopyBigEndian32(Src, 0, Words, 0, 8);
  EXPECT_EQ(0x01020304u, Words[0]);
  EXPECT_EQ(0x05060708u, Words[1]);
  CopyLittleEndian32(Src, 0, Words, 0, 8);
  EXPECT_EQ(0x04030201u, Words[0]);
  uint64_t Word64;
  CopyBigEndian64(Src, 0, &Word64, 0, 8);
  EXPECT_EQ(0x0102030405060708ull, Word64);
  CopyLittleEndian64(Src, 0, &Word64, 0, 8);
  EXPECT_EQ(0x0807060504030201ull, Word64);
}

TEST(QKLHashBase, TextConversions) {
  // Empty pieces are kept, also after a final separator, and an empty text gives one empty piece
  // instead of none.
  EXPECT_EQ((std::vector<std::string>{"a", "", "b", ""}), SplitString("a,,b,", ','));
  EXPECT_EQ((std::vector<std::string>{""}), SplitString("", ','));

  // The characters take 1, 2 and 4 bytes in UTF-8. The last, U+1F600, lies above U+FFFF and
  // becomes the surrogate pair D83D DE00 in UTF-16.
  const std::string Text = "A\xC3\xA9\xF0\x9F\x98\x80";  // A, e acute, an emoji
  EXPECT_EQ(Bytes({0x41, 0x00, 0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE}),
            StringToBytes(Text, THashTextEncoding::hteUTF16LE));
  EXPECT_EQ(Bytes({0x00, 0x41, 0x00, 0xE9, 0xD8, 0x3D, 0xDE, 0x00}),
            StringToBytes(Text, THashTextEncoding::hteUTF16BE));
  EXPECT_EQ(THashBytes(Text.begin(), Text.end()), StringToBytes(Text, THashTextEncoding::hteUTF8));
  EXPECT_TRUE(StringToBytes(Text, std::nullopt).empty());
  EXPECT_EQ(Text, BytesToString(StringToBytes(Text, THashTextEncoding::hteUTF16LE),
                                THashTextEncoding::hteUTF16LE));
  // Invalid input: a stray continuation byte, an overlong slash, a lone
  // surrogate in UTF-16.
  EXPECT_EQ("\xEF\xBF\xBD" "a", BytesToString(Bytes({0x80, 'a'}), THashTextEncoding::hteUTF8));
  // Each of the two bytes gets its own U+FFFD; the pair is not decoded to a slash.
  EXPECT_EQ("\xEF\xBF\xBD\xEF\xBF\xBD", BytesToString(Bytes({0xC0, 0xAF}), THashTextEncoding::hteUTF8));
  EXPECT_EQ("\xEF\xBF\xBD", BytesToString(Bytes({0x00, 0xD8}), THashTextEncoding::hteUTF16LE));
  EXPECT_EQ("", BytesToString(Bytes({'a'}), std::nullopt));

  THashSHA2_256 Sha;
  EXPECT_EQ("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",
            Sha.ComputeString("abc", THashTextEncoding::hteUTF8)->ToString());
  // Without an encoding the text turns into no bytes, so abc hashes like an empty message.
  EXPECT_EQ(Sha.ComputeBytes(nullptr, 0)->ToString(), Sha.ComputeString("abc", std::nullopt)->ToString());
}

TEST(QKLHashBase, TransformBytesRanges) {
  THashMD5 Md5;
  const std::string Empty = Md5.ComputeBytes(nullptr, 0)->ToString();
  EXPECT_EQ("D41D8CD98F00B204E9800998ECF8427E", Empty);

  const THashBytes Data = Bytes({'x', 'a', 'b', 'c', 'y'});
  Md5.Initialize();
  // Offset 1 and count 3 pick abc out of xabcy. The three calls after it must leave that state
  // unchanged.
  Md5.TransformBytes(Data, 1, 3);
  Md5.TransformBytes(Data, 0, 0);   // nothing
  Md5.TransformBytes(THashBytes{}, 0, 5);  // nothing
  Md5.TransformBytes(Data, 9, 5);   // outside: nothing
  EXPECT_EQ("900150983CD24FB0D6963F7D28E17F72", Md5.TransformFinal()->ToString());
  // A range past the end is cut to the array.
  Md5.TransformBytes(Data, 4, 100);
  EXPECT_EQ(Md5.ComputeBytes("y", 1)->ToString(), Md5.TransformFinal()->ToString());
  // TransformFinal left the object ready for the next message.
  EXPECT_EQ(Empty, Md5.TransformFinal()->ToString());
}

TEST(QKLHashBase, TransformStreamLengthsPositionsAndFailures) {
  const std::string Text = "xxabcdefgh";
  THashMD5 Md5;
  TMemoryHashStream Stream(Text.data(), Text.size());
  // ComputeStream starts at the current position, so the xx in front stays out of the digest.
  Stream.Seek(2);
  EXPECT_EQ(Md5.ComputeBytes("abc", 3)->ToString(), Md5.ComputeStream(&Stream, 3)->ToString());
  // 2 + 3: no more than the wanted length was taken from the stream.
  EXPECT_EQ(5, Stream.Position());
  // -1 and a length beyond the end both hash to the end.
  Stream.Seek(2);
  EXPECT_EQ(Md5.ComputeBytes("abcdefgh", 8)->ToString(), Md5.ComputeStream(&Stream)->ToString());
  Stream.Seek(2);
  EXPECT_EQ(Md5.ComputeBytes("abcdefgh", 8)->ToString(), Md5.ComputeStream(&Stream, 1000)->ToString());
  // At the end, or without a stream: the digest of no bytes.
  const std::string Empty = Md5.ComputeBytes(nullptr, 0)->ToString();
  EXPECT_EQ(Empty, Md5.ComputeStream(&Stream)->ToString());
  EXPECT_EQ(Empty, Md5.ComputeStream(nullptr)->ToString());

  TFailingStream Failing(5000);
  // A read error gives a null result, not the digest of the 5000 bytes read so far.
  EXPECT_EQ(nullptr, Md5.ComputeStream(&Failing));
  // The failed run left nothing behind.
  EXPECT_EQ(Empty, Md5.TransformFinal()->ToString());

  std::stop_source Stop;
  Stop.request_stop();
  // With 10 bytes waiting, the null below comes from the stop request; a stream at its end would
  // give the empty digest.
  Stream.Seek(0);
  EXPECT_EQ(nullptr, Md5.ComputeStream(&Stream, -1, Stop.get_token()));
}
