// Entry point of the one executable: the window without arguments, headless commands otherwise.
#pragma once

namespace tolva::cli {

int runMain(int argc, char** argv);

}  // namespace tolva::cli
