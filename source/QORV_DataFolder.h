// Where the program reads shader/ and resources/ from. Its paths stay relative to
// the working directory; this only picks that directory once, before anything else,
// so that an installed program runs from whatever folder it is started in.
#pragma once

namespace QORV
{

class DataFolder
{
public:
    // Makes the first folder that holds the data the working directory: the current
    // one, else "../share/halcyra" beside the executable, else, for a program in the
    // build tree, the source tree the build generates the art into. When none does,
    // writes one line naming the folders looked in to standard error and returns false.
    // A folder other than the current one is named in one line on standard error. A
    // current folder with only one of the two (or one that is not a folder) is
    // refused in one line, not replaced by another folder's data.
    static bool Enter();
};

} // namespace QORV
