// The name of the plain ASCII copy that is published beside the display
// file, derived from the display file's name.
#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// For DisplayExt ".BBS": the first ".BBS" in the name that does not begin
// it is taken out and ".asc" put at the end; then the same is done with
// the first ".bbs" in what is left (hello1.bbs gives hello1.asc, HELLO6.BBS
// gives HELLO6.asc). The same for ".ANS" with ".ANS" and ".ans".
//
// A name in which neither form is found (hello1.ans with ".BBS", any
// name with another DisplayExt) gets ".asc" appended whole: hello1.ans
// gives hello1.ans.asc. Either way the result ends in ".asc" and is
// never the display file's own name, in any letter case.
std::string DeriveDuplicateName(std::string_view display_ext, std::string_view display_file_name);

}  // namespace tolvane
