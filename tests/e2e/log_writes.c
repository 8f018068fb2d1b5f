/* The rewrites of a file and the opens of another, in the order they happened. Prints "ready"
   once it watches, then "written N" each time the file NAME in the directory DIR is rewritten
   (a file renamed over it, or the file closed after a write), N being the number of times the
   file OPENED had been opened by then, and "end N" with every open counted when it gets SIGTERM
   or SIGINT, once it has read what happened before the signal.
   The memory benchmark counts the ticks of the program's one-second timer this way, apart from
   the program's own count: each tick's probe opens the flags of the interface that carries the
   default route. Both watches feed one queue, so N is exact at each rewrite of the log. Opens
   and closes are both watched: the kernel merges an event only into an identical one just
   before it, so alternate events are never merged and no open is lost, however late they are
   read.
   Usage: log_writes DIR NAME OPENED. Ends also when DIR or OPENED goes. */
#define _GNU_SOURCE
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/inotify.h>
#include <unistd.h>

static volatile sig_atomic_t stopping = 0;

static void on_stop(int signal) {
    (void)signal;
    stopping = 1;
}

struct watches {
    int dir, opened;
    const char* name;
    unsigned long long opens;
};

// Reads the queued events and prints the rewrites; 0 once the queue is empty, 1 if a watched
// file went, -1 on an error or when the kernel lost events.
static int take_events(int fd, struct watches* w) {
    char buffer[4096] __attribute__((aligned(__alignof__(struct inotify_event))));
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) return errno == EAGAIN || errno == EINTR ? 0 : -1;
        for (char* p = buffer; p < buffer + n;) {
            const struct inotify_event* event = (const struct inotify_event*)p;
            p += sizeof *event + event->len;
            if (event->mask & IN_Q_OVERFLOW) return -1;
            if (event->mask & IN_IGNORED) return 1;
            if (event->wd == w->opened && (event->mask & IN_OPEN)) ++w->opens;
            if (event->wd == w->dir && event->len > 0 && strcmp(event->name, w->name) == 0 &&
                printf("written %llu\n", w->opens) < 0) {
                return -1;
            }
        }
        if (fflush(stdout) != 0) return -1;
    }
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: log_writes DIR NAME OPENED\n");
        return 2;
    }
    // The signals are taken only inside the wait (ppoll), so that none comes between the look at
    // `stopping` and the wait.
    struct sigaction action = {0};
    action.sa_handler = on_stop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, NULL);
    sigaction(SIGINT, &action, NULL);
    sigset_t stops, during_wait;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigprocmask(SIG_BLOCK, &stops, &during_wait);

    struct watches w = {-1, -1, argv[2], 0};
    int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd >= 0) w.dir = inotify_add_watch(fd, argv[1], IN_MOVED_TO | IN_CLOSE_WRITE);
    if (w.dir >= 0) w.opened = inotify_add_watch(fd, argv[3], IN_OPEN | IN_CLOSE);
    if (fd < 0 || w.dir < 0 || w.opened < 0) {
        perror("log_writes");
        return 1;
    }
    printf("ready\n");
    fflush(stdout);
    int status = 0;
    struct pollfd wait = {fd, POLLIN, 0};
    while (!stopping && status == 0) {
        if (ppoll(&wait, 1, NULL, &during_wait) < 0 && errno != EINTR) status = -1;
        if (status == 0) status = take_events(fd, &w);
    }
    // What happened before the signal is read before the count is given.
    if (status == 0) status = take_events(fd, &w);
    if (status < 0) {
        fprintf(stderr, "log_writes: events lost or unreadable\n");
        return 1;
    }
    printf("end %llu\n", w.opens);
    return 0;
}
