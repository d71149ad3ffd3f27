#include "log/call_assembler.h"

#include <array>

#include "log/speed_tally.h"

namespace foncal {
namespace {

// Up to the first six characters of a text as one little-endian word, the rest zero.
constexpr std::uint64_t SixCharacters(std::string_view text) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < 6 && i < text.size(); ++i) {
    word |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
  }
  return word;
}

// The seven speeds with the "-" after them, in the order of their indexes, as words: the characters and
// the bits they fill.
struct SpeedWord {
  std::uint64_t Word;
  std::uint64_t Kept;
};

constexpr std::array<SpeedWord, 7> MakeSpeedWords() {
  std::array<SpeedWord, 7> words{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view name = kSpeedNames[i + 1];  // 0 is no speed
    words[i] = {SixCharacters(name) | std::uint64_t{'-'} << (8 * name.size()),
                (std::uint64_t{1} << (8 * (name.size() + 1))) - 1};
  }
  return words;
}

constexpr std::array<SpeedWord, 7> kSpeedWords = MakeSpeedWords();

}  // namespace

std::uint8_t SpeedIndexOf(std::string_view speed_text) {
  // Each speed text holds "-" only at its end, so at most one of them can begin the text, and the one that
  // does ends exactly at the first "-". The seven are compared as words, with no branch on the text.
  const std::uint64_t word = SixCharacters(speed_text);
  unsigned index = 0;
  for (unsigned i = 0; i < kSpeedWords.size(); ++i) {
    index += (i + 1) * static_cast<unsigned>((word & kSpeedWords[i].Kept) == kSpeedWords[i].Word);
  }
  return static_cast<std::uint8_t>(index);
}

CallAssembler StartAssembling(const LogLayout& layout, bool host_sessions, bool gather_facts,
                              LogSigns& notes) {
  CallAssembler assembler;
  assembler.TextColumn = layout.TextColumn;
  assembler.Layout = &layout;
  assembler.HostSessions = host_sessions;
  assembler.GatherFacts = gather_facts;
  assembler.Notes = &notes;
  return assembler;
}

namespace assembling {

void NoteCutCall(CallAssembler& assembler, std::uint64_t line_number) {
  assembler.CutOff = true;
  LogSigns& notes = *assembler.Notes;
  if (notes.CutCallCount < notes.CutCalls.size()) {
    CutCall& cut = notes.CutCalls[notes.CutCallCount];
    cut.OnlineLine = assembler.OnlineLine;
    cut.NextLine = line_number;
    cut.Name.Assign(assembler.CurrentCall.Call.Name.View());
  }
  ++notes.CutCallCount;
}

void GoOnline(CallAssembler& assembler, std::string_view line, std::uint64_t line_number) {
  assembler.Online = true;
  assembler.OnlineLine = line_number;
  assembler.CutOff = false;
  AssembledCall& call = assembler.CurrentCall;
  call.Call.HostMode = assembler.InHostSession;
  if (assembler.GatherFacts) {
    const LogLayout& layout = *assembler.Layout;
    const auto date = ReadLineDate(line, layout);  // a line handed on is dated
    call.Facts.OnlineDated = date.has_value();
    call.Facts.OnlineDate = date.value_or(0);
    call.Facts.OnlineTime.Assign(Cut(line, layout.TimeWidth));
  }
}

}  // namespace assembling

const AssembledCall* FinishLog(CallAssembler& assembler, std::uint64_t last_line) {
  if (assembler.ElapsedBeforeOnlineLine == 0 || assembler.ElapsedBeforeOnlineLine != last_line) {
    return nullptr;
  }
  if (assembler.Completed) {
    assembler.Completed = false;
    assembling::StartNextCall(assembler.CurrentCall);
  }
  assembler.CurrentCall.Call.HostMode = false;
  return assembling::CompleteCall(assembler, assembler.SecondsBeforeOnline);
}

}  // namespace foncal
