# The reader's version, which every project of the build (the reader's, the Windows and web
# editions') takes its own from: include it before project().
set(ZOL_VERSION 1.0.0)
