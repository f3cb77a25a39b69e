// UTF-8 text of the document and the tables as Qt strings.
#pragma once

#include <QString>
#include <string_view>

namespace tolva::ui {

inline QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace tolva::ui
