// Forced into every file of the printer programs and the panel in the
// POSIX-only build (PRINTDESK_POSIX_ONLY): any use of a Linux extra there
// is a compile error, so the build proves that every path it takes is
// POSIX. The system headers that define these names are read first; what
// they define with them stays usable.
#pragma once

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#undef O_PATH
#undef SEEK_DATA
#undef SEEK_HOLE
#pragma GCC poison O_PATH SEEK_DATA SEEK_HOLE st_mtim
#pragma GCC poison inotify_init inotify_init1 inotify_add_watch inotify_rm_watch
#pragma GCC poison signalfd signalfd_siginfo
#pragma GCC poison epoll_create epoll_create1 epoll_ctl epoll_wait eventfd
