// The status temporaries (".Screen_Interface.txt.<pid>.<n>" and
// ".printdesk-status.json.<pid>.<n>", printdesk/status_file.h) that a
// printdesk ended in the middle of a rewrite left behind: a signal it does
// not take (SIGKILL, SIGUSR1, ...) or a crash ends it without a chance to
// remove them. The printdesk that claims the folder next removes them, so
// none outlives its process for longer than that. Touches files: never
// called holding a lock.
#pragma once

namespace printdesk {

// Removes from the working folder each status temporary whose process no
// longer runs, and this process's own (it has made none yet, and an earlier
// process may have had its id): only names of that very form, only regular
// files, never through a link; a temporary of a process that runs is left
// alone. Call holding the folder's claim, before the first status rewrite:
// the claim means no other printdesk writes this folder's status file. The
// number removed.
int remove_dead_status_temporaries();

}  // namespace printdesk
