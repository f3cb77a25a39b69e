// Fantasy names for settlements, rivers, regions, seas and points of interest, built from fixed
// syllable tables and phrase templates. Every operation draws from the random source it is given in
// a fixed order, so a seeded world always receives the same names.
#pragma once

#include <array>
#include <concepts>
#include <string>
#include <string_view>

namespace tolva {

// Anything that returns the next double in [0, 1) on each call (a Mulberry32, for one).
template <class R>
concept RandomSource = requires(R& r) {
  { r() } -> std::convertible_to<double>;
};

// The syllable and phrase tables, in the order entries are picked by index.
namespace names {
inline constexpr std::array<std::string_view, 35> START{
    "Al",  "Bel", "Cor", "Dun", "El",   "Fen", "Gal", "Hal", "Ir",  "Jor", "Kel", "Lor",
    "Mor", "Nar", "Or",  "Pel", "Quel", "Ros", "Sel", "Tor", "Ul",  "Var", "Wen", "Yr",
    "Zar", "Ash", "Bran", "Cal", "Dra", "Esk", "Gor", "Hel", "Kar", "Myr", "Thal"};
inline constexpr std::array<std::string_view, 15> MID{
    "a", "e", "i", "o", "u", "an", "en", "ar", "or", "ad", "il", "ur", "ith", "ae", "on"};
inline constexpr std::array<std::string_view, 26> END{
    "dor", "mar", "wyn", "heim", "gard", "ford", "mere", "holm", "ia",   "oth",  "eth",  "ion", "ar",
    "ost", "rin", "via", "bury", "stead", "wick", "more", "fell", "grad", "lund", "ris", "nor", "thas"};
inline constexpr std::array<std::string_view, 12> REGION{
    "Reach", "Marches", "Expanse", "Highlands", "Wilds", "Dominion",
    "Kingdom", "Vale", "Steppe", "Downs", "Fens", "Barony"};
// "{n}" marks where the generated name goes.
inline constexpr std::array<std::string_view, 6> SEA{
    "Sea of {n}", "{n} Ocean", "Gulf of {n}", "The {n} Deep", "{n} Sound", "Bay of {n}"};
inline constexpr std::array<std::string_view, 8> POI{
    "Ruins of {n}", "{n} Tower", "Cave of {n}", "Temple of {n}",
    "{n} Barrow", "Shrine of {n}", "{n} Keep", "The {n} Stones"};
}  // namespace names

// The entry at floor(r * size) for one draw r.
template <class Table, RandomSource R>
std::string_view pick(const Table& table, R& rng) {
  return table[static_cast<size_t>(static_cast<double>(rng()) * static_cast<double>(table.size()))];
}

// First character upper case, every other one lower case (the tables are plain ASCII).
std::string capitalized(std::string word);
// The template with its "{n}" replaced by `name`.
std::string fillTemplate(std::string_view tmpl, std::string_view name);

// A START syllable, a MID one on a draw below 0.45, then an END one: three or four draws.
template <RandomSource R>
std::string makeName(R& rng) {
  std::string word(pick(names::START, rng));
  if (rng() < 0.45) word += pick(names::MID, rng);
  word += pick(names::END, rng);
  return capitalized(std::move(word));
}

// "<name> <Region>" on a first draw below 0.5, else "The <Region> of <name>" (the word drawn first).
template <RandomSource R>
std::string regionName(R& rng) {
  if (rng() < 0.5) {
    std::string name = makeName(rng);
    return name + " " + std::string(pick(names::REGION, rng));
  }
  const std::string_view word = pick(names::REGION, rng);
  return "The " + std::string(word) + " of " + makeName(rng);
}

template <RandomSource R>
std::string seaName(R& rng) {
  const std::string_view tmpl = pick(names::SEA, rng);
  return fillTemplate(tmpl, makeName(rng));
}

template <RandomSource R>
std::string poiName(R& rng) {
  const std::string_view tmpl = pick(names::POI, rng);
  return fillTemplate(tmpl, makeName(rng));
}

}  // namespace tolva
