/*
 * Turns a command line into options and positionals, then reads single option values on demand.
 * parseArgs matches each dash-led argument against the caller's OptionRule list and stores the raw
 * text in Args::values. The accessors convert and check a value only when asked, so an option that
 * is never read is never checked. An absent option gives nullopt rather than an error, except for
 * output(). A bad value throws UsageError naming the option, its range or choices, and the text
 * given.
 */
#include "cli/args.h"

#include <charconv>
#include <cmath>

namespace tolva::cli {

namespace {

// Only text that from_chars reads to its last character counts, so "3x", "" and " 3" fail. A
// leading '+' also fails. "inf" and "nan" parse but are dropped by the isfinite test.
std::optional<double> toNumber(std::string_view text) {
  double v = 0;
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The shortest text that reads back as the number: 999999999 stays 999999999, 0.05 stays 0.05.
std::string numberText(double v) {
  // 32 characters hold any double's shortest form, whose longest is about 24 characters (e.g.
  // -2.2250738585072014e-308), so the conversion does not run out of room.
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// For example, formatRange(0.02, 1) gives "0.02..1".
std::string formatRange(double lo, double hi) { return numberText(lo) + ".." + numberText(hi); }

}  // namespace

// The map's std::less<> comparator lets find take the string_view as it is, without building a
// std::string key.
std::optional<std::string> Args::get(std::string_view option) const {
  auto it = values.find(option);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

// A present but bad value throws instead of returning nullopt. For example, "2.5" with lo 1 and hi
// 2 gives "--x must be a number in 1..2, not '2.5'".
std::optional<double> Args::number(std::string_view option, double lo, double hi) const {
  auto text = get(option);
  if (!text) return std::nullopt;
  auto v = toNumber(*text);
  if (!v || *v < lo || *v > hi)
    throw UsageError(std::string(option) + " must be a number in " + formatRange(lo, hi) + ", not '" + *text + "'");
  return v;
}

// Any whole-valued number passes, so "3.0" gives 3 and "1e3" gives 1000. The range test runs
// before the cast, so the value always fits in an int.
std::optional<int> Args::integer(std::string_view option, int lo, int hi) const {
  auto text = get(option);
  if (!text) return std::nullopt;
  auto v = toNumber(*text);
  if (!v || *v != std::floor(*v) || *v < lo || *v > hi)
    throw UsageError(std::string(option) + " must be an integer in " + formatRange(lo, hi) + ", not '" + *text + "'");
  return static_cast<int>(*v);
}

// The text is split at its first comma. With no comma, both shares stay empty and the error is
// thrown. "0.5,0.3,1" fails because "0.3,1" is not a number.
std::optional<Coverage> Args::coverage() const {
  auto text = get("--coverage");
  if (!text) return std::nullopt;
  const auto comma = text->find(',');
  std::optional<double> lon, lat;
  if (comma != std::string::npos) {
    lon = toNumber(std::string_view(*text).substr(0, comma));
    lat = toNumber(std::string_view(*text).substr(comma + 1));
  }
  if (!lon || !lat || *lon < 0.02 || *lon > 1 || *lat < 0.02 || *lat > 1)
    throw UsageError("--coverage must be LON,LAT with each share in 0.02..1, not '" + *text + "'");
  return Coverage{*lon, *lat};
}

// Matching is exact and case-sensitive. For example, "moon" against {planet, landmass} gives
// "--mode must be one of planet|landmass, not 'moon'".
std::optional<std::string> Args::choice(std::string_view option, const std::vector<std::string_view>& choices) const {
  auto text = get(option);
  if (!text) return std::nullopt;
  std::string list;
  for (auto c : choices) {
    if (c == *text) return text;
    list += list.empty() ? "" : "|";
    list += c;
  }
  throw UsageError(std::string(option) + " must be one of " + list + ", not '" + *text + "'");
}

// An empty value can only come from an empty argument after -o, because '=' splitting applies only
// to "--" names.
std::string Args::output() const {
  auto out = get("-o");
  if (!out || out->empty()) throw UsageError("missing output: -o FILE");
  return *out;
}

// A value-taking option consumes the next argument whatever it looks like, so "-o --help" names an
// output file and does not set help.
Args parseArgs(const std::vector<std::string>& argv, const std::vector<OptionRule>& options) {
  Args args;
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (a == "--help" || a == "-h") {
      args.help = true;
      continue;
    }
    // A dash-led argument that reads as a number is positional, so "-5" is positional. A lone "-"
    // is positional too.
    if (a.size() > 1 && a[0] == '-' && !toNumber(a)) {
      std::string name = a;
      std::optional<std::string> inlineValue;
      // "--width=512" gives the name "--width" and the value "512". "-o=x" is left whole and is
      // reported as unknown.
      if (auto eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
        name = a.substr(0, eq);
        inlineValue = a.substr(eq + 1);
      }
      const OptionRule* rule = nullptr;
      // When a name appears twice in the rules, the last rule wins. A repeated option overwrites
      // its earlier value.
      for (const auto& o : options)
        if (o.name == name) rule = &o;
      if (!rule) throw UsageError("unknown option " + name);
      if (!rule->takesValue) {
        if (inlineValue) throw UsageError(name + " takes no value");
        // A flag is stored as "" so that has() finds it.
        args.values[name] = "";
      } else if (inlineValue) {
        args.values[name] = *inlineValue;
      } else {
        if (i + 1 >= argv.size()) throw UsageError(name + " needs a value");
        args.values[name] = argv[++i];
      }
      continue;
    }
    args.positional.push_back(a);
  }
  return args;
}

}  // namespace tolva::cli
