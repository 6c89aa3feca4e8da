// The known-answer table of every checksum class (fixtures/hash/vectors.tsv,
// made once with outside tools by scripts/make_hash_vectors.sh; each row
// names its tool), and MD4 and SHA-3 against an independent implementation
// (Qt's) at every length across their block edges.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "fileinfo/QKLHash64Funcs.h"

using namespace tally;

namespace {

// Compares each hash class with answers computed elsewhere. The rows of the vector file are parsed
// once, and their distinct ids become one parameterised test each, which hashes the input built
// from each matching row's rule. A second test checks that the algorithm registry and the rows
// agree, and a third compares digests with Qt's. Both digest tests run with acceleration on and
// then off, switching a shared setting through a guard that puts it back. The rows load while
// gtest registers its tests, before any test body runs.
struct TVector {
  int32_t Id;
  std::string Rule, Hex, Tool;
};

const std::vector<TVector>& Table() {
  static const std::vector<TVector> kRows = [] {
    std::vector<TVector> Rows;
    // A file that cannot be opened yields no rows; CoversEveryAlgorithmWithATool then fails for
    // the ids it misses.
    std::ifstream In(TALLY_FIXTURES_DIR "/hash/vectors.tsv");
    std::string Line;
    while (std::getline(In, Line)) {
      if (Line.empty() || Line[0] == '#') continue;
      std::istringstream Fields(Line);
      TVector V;
      std::string Id;
      std::getline(Fields, Id, '\t');
      std::getline(Fields, V.Rule, '\t');
      std::getline(Fields, V.Hex, '\t');
      std::getline(Fields, V.Tool, '\t');
      V.Id = std::stoi(Id);
      Rows.push_back(std::move(V));
    }
    return Rows;
  }();
  return kRows;
}

std::vector<int32_t> TableIds() {
  std::set<int32_t> Ids;
  // The set drops repeated ids, which would otherwise give two tests the same name.
  for (const TVector& V : Table()) Ids.insert(V.Id);
  return {Ids.begin(), Ids.end()};
}

// The bytes an input rule stands for: "text:T", "seq:N" (byte i is i mod
// 251), "fill:HH:N".
std::string MakeInput(const std::string& ARule) {
  // Only the first colon splits, so text may hold colons itself. "fill:ff:64" gives Kind "fill"
  // and Rest "ff:64", hence 64 bytes of 0xFF: the byte is hex, the count decimal.
  const size_t Colon = ARule.find(':');
  const std::string Kind = ARule.substr(0, Colon), Rest = ARule.substr(Colon + 1);
  if (Kind == "text") return Rest;
  if (Kind == "seq") {
    std::string Out(std::stoul(Rest), '\0');
    for (size_t I = 0; I < Out.size(); ++I) Out[I] = static_cast<char>(I % 251);
    return Out;
  }
  if (Kind == "fill") {
    const size_t Second = Rest.find(':');
    return std::string(std::stoul(Rest.substr(Second + 1)),
                       static_cast<char>(std::stoul(Rest.substr(0, Second), nullptr, 16)));
  }
  ADD_FAILURE() << "unknown input rule " << ARule;
  return {};
}

class TAccelerationGuard {
 public:
  // FWas must be read before the setting changes. The destructor also runs when an ASSERT leaves
  // the test early, so later tests keep the earlier setting.
  explicit TAccelerationGuard(bool AOn) : FWas(HashAccelerationEnabled()) { SetHashAccelerationEnabled(AOn); }
  ~TAccelerationGuard() { SetHashAccelerationEnabled(FWas); }

 private:
  bool FWas;
};

class QKLHashVectors : public ::testing::TestWithParam<int32_t> {};

}  // namespace

TEST_P(QKLHashVectors, TableRows) {
  const int32_t Id = GetParam();
  auto Hash = CreateHashById(Id);
  ASSERT_NE(nullptr, Hash) << "the table names an unregistered id";
  std::map<std::string, std::string> Inputs;
  int Rows = 0;
  // One Hash object serves all rows in both modes, so this also needs ComputeBytes to start afresh
  // on each call.
  for (bool Accelerated : {true, false}) {
    TAccelerationGuard Guard(Accelerated);
    for (const TVector& V : Table()) {
      if (V.Id != Id) continue;
      auto [It, New] = Inputs.try_emplace(V.Rule);
      // Inputs are built in the first pass and reused in the portable one.
      if (New) It->second = MakeInput(V.Rule);
      SCOPED_TRACE(V.Rule + " (" + V.Tool + (Accelerated ? ")" : ", portable)"));
      EXPECT_EQ(V.Hex, Hash->ComputeBytes(It->second.data(), It->second.size())->ToString());
      ++Rows;
    }
  }
  EXPECT_GT(Rows, 0);
}

INSTANTIATE_TEST_SUITE_P(Ids, QKLHashVectors, ::testing::ValuesIn(TableIds()),
                         [](const ::testing::TestParamInfo<int32_t>& AInfo) {
                           return "Id" + std::to_string(AInfo.param);
                         });

TEST(QKLHashVectorsTable, CoversEveryAlgorithmWithATool) {
  // Only these have no outside tool: the first RIPEMD (its designers'
  // vectors are tested with the class) and CRC-32/BZIP2 (its catalogue
  // check value is tested with the class).
  const std::set<int32_t> kNoTool = {kHashIdRIPEMD, kHashIdCRC32_BZIP2_REVERSED};
  const std::vector<int32_t> Ids = TableIds();
  for (const THashAlgorithmInfo& A : HashAlgorithms()) {
    const bool InTable = std::find(Ids.begin(), Ids.end(), A.Id) != Ids.end();
    // Works both ways: a missing row fails, and so does a row for an id listed in kNoTool.
    EXPECT_EQ(!kNoTool.count(A.Id), InTable) << A.ClassName;
  }
  for (const TVector& V : Table()) {
    const THashAlgorithmInfo* A = FindHashAlgorithm(V.Id);
    ASSERT_NE(nullptr, A) << V.Id;
    EXPECT_EQ(static_cast<size_t>(A->HexDigits), V.Hex.size()) << V.Id << " " << V.Rule;
  }
}

TEST(QKLHashVectorsTable, EveryLengthAcrossTheBlockEdgesMatchesQt) {
  struct TCase {
    int32_t Id;
    QCryptographicHash::Algorithm Reference;
  };
  const TCase kCases[] = {
      {kHashIdMD4, QCryptographicHash::Md4},
      {kHashIdSHA3_224, QCryptographicHash::Sha3_224},
      {kHashIdSHA3_256, QCryptographicHash::Sha3_256},
      {kHashIdSHA3_384, QCryptographicHash::Sha3_384},
      {kHashIdSHA3_512, QCryptographicHash::Sha3_512},
  };
  // 144 is SHA3-224's block size, the largest here. Up is then 3 * 144 + 2 = 434, exactly Data's
  // size; a case with larger blocks needs a longer buffer.
  std::string Data(3 * 144 + 2, '\0');
  for (size_t I = 0; I < Data.size(); ++I) Data[I] = static_cast<char>(I * 37 + 11);
  for (bool Accelerated : {true, false}) {
    TAccelerationGuard Guard(Accelerated);
    for (const TCase& C : kCases) {
      auto Hash = CreateHashById(C.Id);
      const size_t Up = 3 * static_cast<size_t>(Hash->GetBlockSize()) + 2;
      for (size_t N = 0; N <= Up; ++N) {
        const QByteArray Ref =
            QCryptographicHash::hash(QByteArrayView(Data.data(), static_cast<qsizetype>(N)), C.Reference);
        // toHex gives lower case, while ToString is compared in upper case.
        ASSERT_EQ(Ref.toHex().toUpper().toStdString(), Hash->ComputeBytes(Data.data(), N)->ToString())
            << Hash->GetName() << " length " << N << (Accelerated ? "" : " portable");
      }
    }
  }
}
