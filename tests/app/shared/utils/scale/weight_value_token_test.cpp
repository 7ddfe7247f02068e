/*
 * Follows a scale reading from raw serial bytes to a number. Bytes are masked and cut into lines,
 * with the unfinished rest kept in a SerialLineBuffer between calls; ScaleFrameFilter then lets
 * through only lines whose layout has been seen often enough. The text of a line is reduced to one
 * number token, which convertWeight may reverse and give a decimal point before parsing it. The
 * tests take these stages in the opposite order, starting with the token and ending with the frame
 * filter.
 */
#include "app/middleware/serial/serial_line_framing.h"
#include "app/shared/utils/scale/weight_value_token.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vantora::scale {
namespace {

struct TokenCase {
  std::string line;
  // Empty means the line holds no usable number, which differs from a real zero reading such as
  // "0.000".
  std::optional<std::string> token;
};

class WeightTokenTable : public ::testing::TestWithParam<TokenCase> {};

// When every number in the line is zero, the first one is kept as written: "0 0.0" gives "0" and
// "-0 0" gives "-0".
TEST_P(WeightTokenTable, LastNonZeroNumberWins) {
  const auto& c = GetParam();
  EXPECT_EQ(formatWeightValueToken(c.line), c.token) << "line: " << c.line;
}

// "US,GS,-   0.35 kg" loses its letters and commas, and the lone sign joins the figures after the
// blanks, giving "-0.35". In "3 -0.0 0" the later zeros do not displace the 3. A token that is
// malformed once cleaned, such as "1.2.3" or "1-2", yields nothing rather than a part of it.
INSTANTIATE_TEST_SUITE_P(
    Lines, WeightTokenTable,
    ::testing::Values(
        TokenCase{"ST,GS,+  12.50kg", "12.50"}, TokenCase{"US,GS,-   0.35 kg", "-0.35"},
        TokenCase{"N 0 G 123", "123"}, TokenCase{"12.5 0", "12.5"}, TokenCase{"0 0.0", "0"},
        TokenCase{"ERR", std::nullopt}, TokenCase{"", std::nullopt}, TokenCase{"   ", std::nullopt},
        TokenCase{"OL", std::nullopt}, TokenCase{"+  0.000 kg", "0.000"}, TokenCase{"+  1.250 kg", "1.250"},
        // blanks of every kind split, the sign joins across them
        TokenCase{"-\t 7", "-7"}, TokenCase{"1\t2", "2"}, TokenCase{std::string("5\xA0") + "6", "6"},
        // stray bytes vanish and can glue digits together
        TokenCase{"12kg5", "125"}, TokenCase{std::string("\x02 3.5\xFF\x03"), "3.5"},
        // framing bytes at the ends are no part of the value; a control byte inside spoils it
        TokenCase{std::string("12.5\0\0\0", 7), "12.5"}, TokenCase{std::string("4\0" "2", 3), std::nullopt},
        TokenCase{std::string("1\x7F.2"), std::nullopt}, TokenCase{std::string("+ 1\x01" "0.0 kg"), std::nullopt},
        TokenCase{"wx000005.0kg", "000005.0"}, TokenCase{"1.2.3", std::nullopt}, TokenCase{"1-2", std::nullopt},
        TokenCase{"- .", std::nullopt}, TokenCase{"1. .5", ".5"}, TokenCase{"-0 0", "-0"},
        TokenCase{"GS 1,234.5 kg", "1234.5"}, TokenCase{"+-3", "-3"}, TokenCase{"3 -0.0 0", "3"}));

struct ConvertCase {
  std::string raw;
  // A view, not a copy: the text behind it must outlive the case, as the constants and string
  // literals in the table do.
  std::string_view decimal;
  bool transform;
  // Has an effect only together with transform; "12.5" with inverse alone stays 12.5.
  bool inverse;
  double expected;
};

class ConvertWeightTable : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertWeightTable, AppliesSavedTransforms) {
  const auto& c = GetParam();
  EXPECT_DOUBLE_EQ(convertWeight(c.raw, c.decimal, c.transform, c.inverse), c.expected)
      << c.raw << " transform=" << c.transform << " inverse=" << c.inverse;
}

// The digits are reversed before the point goes in: "0321" becomes "1230", then "123.0". The other
// order would give "1.230". A token that already has a point gets no second one, so "12.5"
// reversed is 5.21 even with two places asked for. An unknown setting such as "3 places" leaves
// the value alone, and a line without a number converts to 0.
INSTANTIATE_TEST_SUITE_P(
    Readings, ConvertWeightTable,
    ::testing::Values(ConvertCase{"12345", kDecimalTwoPlaces, true, false, 123.45},
                      ConvertCase{"5", kDecimalTwoPlaces, true, false, 0.05},
                      ConvertCase{"0321", kDecimalOnePlace, true, true, 123.0},
                      ConvertCase{"12.5", kDecimalTwoPlaces, true, true, 5.21},
                      ConvertCase{"12.5", kDecimalTwoPlaces, false, true, 12.5},
                      ConvertCase{"12.5", kDecimalAutomatic, false, false, 12.5},
                      ConvertCase{"-7", kDecimalTwoPlaces, true, false, -0.07},
                      ConvertCase{"-0321", kDecimalAutomatic, true, true, -1230.0},
                      ConvertCase{"1234", kDecimalAutomatic, true, false, 1234.0},
                      ConvertCase{"1234", "3 places", true, false, 1234.0},
                      ConvertCase{"ST,GS,+  12.50kg", kDecimalTwoPlaces, true, false, 12.5},
                      ConvertCase{"ERR", kDecimalTwoPlaces, true, false, 0.0},
                      ConvertCase{"", kDecimalAutomatic, false, false, 0.0},
                      ConvertCase{"ST 0012 kg", kDecimalOnePlace, true, false, 1.2}));

// Both edits work on text, so leading zeros matter. "5" with two places is padded to "0.05", and
// "-0321" turns into "-1230" with the sign left in front.
TEST(WeightTokenEdits, InsertAndReverseKeepTheSignInFront) {
  EXPECT_EQ(insertDecimalPlace("5", 2), "0.05");
  EXPECT_EQ(insertDecimalPlace("1234", 1), "123.4");
  EXPECT_EQ(insertDecimalPlace("-7", 2), "-0.07");
  EXPECT_EQ(insertDecimalPlace("+12", 1), "+1.2");
  EXPECT_EQ(reverseWeightToken("-0321"), "-1230");
  EXPECT_EQ(reverseWeightToken("12.5"), "5.21");
}

// The flag order differs from the call below, where the byte mask sits between cr and lf.
std::vector<std::string> split(SerialLineBuffer& buffer, const std::string& bytes, bool cr, bool lf,
                               int dataBits = 8) {
  return splitSerialLines(buffer, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), cr,
                          serialByteMask(dataBits), lf);
}

TEST(SerialLineFraming, CrLfLineIsReportedOnceWithEitherFlagSet) {
  using Lines = std::vector<std::string>;
  // One buffer serves all four calls, so a CR or LF left behind by one would show up in the line
  // of the next.
  SerialLineBuffer buffer;
  EXPECT_EQ(split(buffer, "12.5 kg\r\n", true, true), Lines{"12.5 kg"});
  EXPECT_TRUE(buffer.bytes.empty());
  EXPECT_EQ(split(buffer, "12.5 kg\r\n", false, true), Lines{"12.5 kg"});
  // With only CR ending lines, the LF after it must neither form an empty line nor lead the next
  // one, which has to come out as a plain "a".
  EXPECT_EQ(split(buffer, "12.5 kg\r\n", true, false), Lines{"12.5 kg"});
  EXPECT_EQ(split(buffer, "a\rb\r", true, false), (Lines{"a", "b"}));
}

TEST(SerialLineFraming, LineSplitOverChunksIsReportedWhenItsEndArrives) {
  SerialLineBuffer buffer;
  EXPECT_TRUE(split(buffer, "ST,GS,+  1", true, true).empty());
  EXPECT_TRUE(split(buffer, ".250kg", true, true).empty());
  // The line end completes text from two earlier calls, and the "ST" behind it waits in the buffer
  // for its own end.
  EXPECT_EQ(split(buffer, "\r\nST", true, true), std::vector<std::string>{"ST,GS,+  1.250kg"});
  EXPECT_EQ(std::string(buffer.bytes.begin(), buffer.bytes.end()), "ST");
}

TEST(SerialLineFraming, SevenBitDataMasksBeforeTheLineEndTest) {
  SerialLineBuffer buffer;
  // 0xB1 & 0x7F is "1"; 0x8D & 0x7F is CR.
  const std::string bytes = "\xAB\xB1.\xB2\xB5\x8D";
  // Masking with 0x7F turns AB, B1, B2, B5 and 8D into "+", "1", "2", "5" and CR. Testing for the
  // line end before masking would miss the 8D.
  const auto lines = split(buffer, bytes, true, true, 7);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "+1.25");
  EXPECT_DOUBLE_EQ(convertWeight(lines[0], kDecimalAutomatic, false, false), 1.25);
  // With 8 data bits the same bytes are no line at all.
  buffer = {};
  EXPECT_TRUE(split(buffer, bytes, true, true, 8).empty());
}

TEST(SerialLineFraming, BufferIsClearedOnceAtTheLimitAndTheOverlongLineIsDropped) {
  SerialLineBuffer buffer;
  EXPECT_TRUE(split(buffer, std::string(1100, '7'), true, true).empty());
  // The buffer holds 1024 bytes and is emptied when one more arrives, so 1100 - 1024 = 76 remain.
  EXPECT_EQ(buffer.bytes.size(), 76u);
  // Its tail is no frame: the line end drops it and counts it; the next line is whole again.
  EXPECT_EQ(split(buffer, "\r\n1.5 kg\r\n", true, true), std::vector<std::string>{"1.5 kg"});
  EXPECT_EQ(buffer.overlongLines, 1u);
  EXPECT_TRUE(split(buffer, std::string(1024, '9') + "\r\n", true, true).size() == 1) << "1024 bytes still fit";
  // The mask keeps the low dataBits bits, so 5 gives 0x1F, and widths above 8 stay at 0xFF because
  // a byte has no more.
  EXPECT_EQ(serialByteMask(5), 0x1F);
  EXPECT_EQ(serialByteMask(6), 0x3F);
  EXPECT_EQ(serialByteMask(9), 0xFF);
}

// A stream of bytes as a scale's port delivers it, and the lines the frame check takes from it: only
// whole frames of the scale's shape, never a cut frame, an overlong line, NUL bytes or noise.
struct FrameCase {
  const char* name;
  std::string stream;
  std::vector<std::string> taken;
  SerialFrameCounts dropped;  // `taken` left out
  // Counted by the line buffer, not the filter: an overlong line is dropped before the filter sees
  // it.
  std::uint64_t overlong = 0;
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class ScaleFrameTable : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ScaleFrameTable, OnlyWholeFramesOfTheScalesShapeAreTaken) {
  const FrameCase& c = GetParam();
  SerialLineBuffer buffer;
  ScaleFrameFilter frames;
  std::vector<std::string> taken;
  // In chunks of 7 bytes, as a port hands them over.
  for (std::size_t at = 0; at < c.stream.size(); at += 7) {
    const std::string chunk = c.stream.substr(at, 7);
    for (const auto& line : split(buffer, chunk, true, true)) {
      // Each line must be offered exactly once, since take() also updates the counts and the
      // layouts seen so far.
      if (frames.take(line)) taken.push_back(line);
    }
  }
  EXPECT_EQ(taken, c.taken);
  EXPECT_EQ(frames.counts().taken, c.taken.size());
  EXPECT_EQ(frames.counts().badBytes, c.dropped.badBytes);
  EXPECT_EQ(frames.counts().tooLong, c.dropped.tooLong);
  EXPECT_EQ(frames.counts().unconfirmed, c.dropped.unconfirmed);
  EXPECT_EQ(buffer.overlongLines, c.overlong);
}

const std::string kFrame = "ST,GS,+  1.250kg\r\n";
// Just enough to confirm a layout: the first two frames count as unconfirmed and the third is
// taken. Streams starting with it therefore carry at least 2 in the last count.
const std::string kFrames3 = kFrame + kFrame + kFrame;

// In AFrameCutIntoTheNextIsDropped the cut piece has no line end and swallows the frame after it,
// so one line is dropped, giving 2 + 1 = 3 unconfirmed and one taken. In
// TwoShapesInTurnAreBothConfirmed each layout keeps its own tally: two of each are held back, and
// the last three lines pass. The six noise lines pass nothing, because no layout occurs three
// times.
INSTANTIATE_TEST_SUITE_P(
    Streams, ScaleFrameTable,
    ::testing::Values(
        FrameCase{"TheThirdFrameOfAShapeConfirmsIt", kFrames3 + kFrame, {"ST,GS,+  1.250kg", "ST,GS,+  1.250kg"}, {0, 0, 0, 2}},
        FrameCase{"FiguresSignAndStatusChangeInsideTheShape",
                  kFrames3 + "US,GS,- 12.345kg\r\nST,NT,+888.888kg\r\n",
                  {"ST,GS,+  1.250kg", "US,GS,- 12.345kg", "ST,NT,+888.888kg"}, {0, 0, 0, 2}},
        FrameCase{"ACutFrameIsDropped", kFrames3 + "ST,GS,+  88.8\r\n" + kFrame,
                  {"ST,GS,+  1.250kg", "ST,GS,+  1.250kg"}, {0, 0, 0, 3}},
        FrameCase{"AFrameCutIntoTheNextIsDropped", kFrames3 + "ST,GS,+  8" + kFrame,
                  {"ST,GS,+  1.250kg"}, {0, 0, 0, 3}},
        FrameCase{"AnOverlongLineIsDropped", kFrames3 + std::string(1100, '9') + "\r\n" + kFrame,
                  {"ST,GS,+  1.250kg", "ST,GS,+  1.250kg"}, {0, 0, 0, 2}, 1},
        FrameCase{"ALongLineWithinTheBufferIsNoFrame", kFrames3 + std::string(300, '9') + "\r\n" + kFrame,
                  {"ST,GS,+  1.250kg", "ST,GS,+  1.250kg"}, {0, 0, 1, 2}},
        FrameCase{"NulBytesAreDropped", kFrames3 + std::string("ST,GS,+  4\0" "2.000kg\r\n", 20) + kFrame,
                  {"ST,GS,+  1.250kg", "ST,GS,+  1.250kg"}, {0, 1, 0, 2}},
        FrameCase{"GarbageIsDropped", kFrames3 + "x1.2y\r\n\x81\xFE" "1.2\r\n" + kFrame,
                  {"ST,GS,+  1.250kg", "ST,GS,+  1.250kg"}, {0, 1, 0, 3}},
        FrameCase{"NoiseAloneIsNeverAWeight", "42\r\n1.2\r\n88.8\r\n999999\r\n7\r\n3\r\n", {}, {0, 0, 0, 6}},
        FrameCase{"ANewShapeCountsAfterThreeAndTheOldOneStaysKnown",
                  kFrames3 + "GS  1250 g\r\nGS  1300 g\r\nGS  1350 g\r\n" + kFrame,
                  {"ST,GS,+  1.250kg", "GS  1350 g", "ST,GS,+  1.250kg"}, {0, 0, 0, 4}},
        FrameCase{"ALayoutWithoutFiguresIsNeverTaken", kFrames3 + "OL\r\nOL\r\nOL\r\nOL\r\n" + kFrame,
                  {"ST,GS,+  1.250kg", "ST,GS,+  1.250kg"}, {0, 0, 0, 6}},
        FrameCase{"TwoShapesInTurnAreBothConfirmed",
                  "G +  1.250\r\nN +0.500 kg\r\nG +  1.250\r\nN +0.500 kg\r\nG +  1.250\r\nN +0.500 kg\r\nG +  2.000\r\n",
                  {"G +  1.250", "N +0.500 kg", "G +  2.000"}, {0, 0, 0, 4}},
        FrameCase{"StxAndEtxAroundAFrame", "\x02+001250\x03\r\n\x02+001250\x03\r\n\x02-000500\x03\r\n",
                  {"\x02-000500\x03"}, {0, 0, 0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::scale
