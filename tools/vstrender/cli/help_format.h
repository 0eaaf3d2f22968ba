// vstrender's --help (and so its manual page) in plain sections: the
// options of every option group under their own headings, each heading
// once, without CLI11's markup for the groups, which still enforce what
// goes with what.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace vstrender {

class SectionFormatter : public CLI::Formatter {
 public:
  // The option groups of `app`, through their options.
  std::string make_subcommands(const CLI::App* app, CLI::AppFormatMode mode) const override;
};

}  // namespace vstrender
