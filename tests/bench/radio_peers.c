// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Many radios on pseudo-terminals in one light process, each paced at the
// real bit rate, for measuring a fleet: the simulated radio spins to pace
// its bytes, which a few hundred of them at once could not afford. A few
// threads each wait in epoll on their share of the radios until the next
// byte is due on one of them; no radio spins.
//
//   radio_peers RADIOS BPS MEMORY.351 [THREADS]
//
// prints the pseudo-terminals' paths, one a line, and serves them until
// killed. Each radio starts with the image of MEMORY.351 (a channel data
// file), echoes every byte, answers the wake-up with its identification,
// takes write blocks ("Y", or "N" for a bad check byte), answers a read
// request with its blocks and "Q".
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#define IMAGE_SIZE 1688
#define FILE_SIZE 1694
#define MAX_BLOCKS 64
#define QUEUE_SIZE 4096  // bytes waiting for the wire; a read's whole answer fits

static const char wake[] = "ARE YOU READY ?";
static const char ident[] = "KT407";

// The blocks a read sends, in order: type, data length, image offset, count.
static const struct {
    uint8_t type;
    int length, offset, count;
} kinds[] = {{'1', 32, 0, 1}, {'2', 48, 32, 1}, {'3', 16, 80, 1}, {'4', 32, 96, 42}, {'5', 24, 1440, 9}};

enum state { waiting, identified, write_block, read_answer };

struct radio {
    int master, slave;
    uint8_t image[IMAGE_SIZE];
    enum state state;
    int wake_held;  // bytes of the wake-up string seen in a row
    int block_kind, block_got;
    uint8_t block[64];
    int read_next;  // the block a read sends next, over every kind's count
    // The wire: a byte is due one byte time after the one before it, and
    // never before the byte it answers arrived.
    uint8_t queue[QUEUE_SIZE];
    int64_t due[QUEUE_SIZE];
    int head, tail;
    int64_t free_ns;
};

static int64_t byte_ns;
static struct radio* radios;

static int64_t now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

static uint8_t check(const uint8_t* data, int n)
{
    uint8_t sum = 0;
    for (int i = 0; i < n; i++) sum += data[i];
    return (uint8_t)~sum;
}

static void put(struct radio* r, uint8_t byte, int64_t arrived)
{
    r->free_ns = (r->free_ns > arrived ? r->free_ns : arrived) + byte_ns;
    r->queue[r->tail % QUEUE_SIZE] = byte;
    r->due[r->tail % QUEUE_SIZE] = r->free_ns;
    r->tail++;
}

// The block of a read at index n over all kinds: its kind and number.
static int read_block_at(int n, int* number)
{
    for (int k = 0; k < (int)(sizeof kinds / sizeof kinds[0]); k++) {
        if (n < kinds[k].count) {
            *number = n;
            return k;
        }
        n -= kinds[k].count;
    }
    return -1;
}

static void send_read_block(struct radio* r, int64_t t)
{
    int number;
    const int k = read_block_at(r->read_next, &number);
    if (k < 0) {
        put(r, 'Q', t);
        r->state = waiting;
        return;
    }
    const uint8_t* data = r->image + kinds[k].offset + kinds[k].length * number;
    put(r, kinds[k].type, t);
    for (int i = 0; i < kinds[k].length; i++) put(r, data[i], t);
    put(r, check(data, kinds[k].length), t);
    r->state = read_answer;
}

static int find_kind(uint8_t type)
{
    for (int k = 0; k < (int)(sizeof kinds / sizeof kinds[0]); k++)
        if (kinds[k].type == type) return k;
    return -1;
}

// Where a written block goes: a channel block by the row its first bytes
// name, a dialer block by its memory number.
static int block_offset(int k, const uint8_t* data)
{
    if (kinds[k].type == '4') {
        const int low = data[0] & 0x0F;
        if (low == 0x0C) return 96 + 32 * 40;
        if (low == 0x0A) return 96 + 32 * 41;
        const int row = (data[1] >> 4) * 10 + (data[1] & 0x0F);
        return low == 0 && row < 40 ? 96 + 32 * row : -1;
    }
    if (kinds[k].type == '5') return data[0] >= 1 && data[0] <= 9 ? 1440 + 24 * (data[0] - 1) : -1;
    return kinds[k].offset;
}

static void take(struct radio* r, uint8_t byte, int64_t t)
{
    put(r, byte, t);  // the cable's echo
    switch (r->state) {
    case write_block:
        r->block[r->block_got++] = byte;
        if (r->block_got == kinds[r->block_kind].length + 1) {
            const int n = kinds[r->block_kind].length;
            const int offset = block_offset(r->block_kind, r->block);
            const int good = offset >= 0 && r->block[n] == check(r->block, n);
            if (good) memcpy(r->image + offset, r->block, n);
            put(r, good ? 'Y' : 'N', t);
            r->state = identified;
        }
        return;
    case read_answer:
        if (byte == 'Y') r->read_next++;
        if (byte == 'Y' || byte == 'N') send_read_block(r, t);
        return;
    case identified:
        if (byte == 'R') {
            r->read_next = 0;
            send_read_block(r, t);
        } else if (byte == 'Q') {
            r->state = waiting;
        } else if (find_kind(byte) >= 0) {
            r->block_kind = find_kind(byte);
            r->block_got = 0;
            r->state = write_block;
        }
        return;
    case waiting:
        if (byte == (uint8_t)wake[r->wake_held]) r->wake_held++;
        else r->wake_held = byte == (uint8_t)wake[0];
        if (wake[r->wake_held] == '\0') {
            r->wake_held = 0;
            for (const char* c = ident; *c; c++) put(r, (uint8_t)*c, t);
            r->state = identified;
        }
        return;
    }
}

struct share {
    int first, count;
};

static void* serve(void* arg)
{
    const struct share* s = arg;
    // epoll asks the kernel only about the lines with bytes waiting: a
    // ppoll() of every line at each wake-up flushed every line's pending
    // input work and took most of this process's time.
    const int ep = epoll_create1(EPOLL_CLOEXEC);
    for (int i = 0; i < s->count; i++) {
        struct epoll_event e = {.events = EPOLLIN, .data.u32 = (uint32_t)i};
        epoll_ctl(ep, EPOLL_CTL_ADD, radios[s->first + i].master, &e);
    }
    struct epoll_event* ready = calloc(s->count, sizeof *ready);
    for (;;) {
        int64_t t = now_ns(), next = t + 1000000000;
        for (int i = 0; i < s->count; i++) {
            struct radio* r = &radios[s->first + i];
            // What is due goes out in one write.
            uint8_t out[QUEUE_SIZE];
            int n = 0;
            while (r->head + n < r->tail && r->due[(r->head + n) % QUEUE_SIZE] <= t) {
                out[n] = r->queue[(r->head + n) % QUEUE_SIZE];
                n++;
            }
            if (n > 0) {
                const ssize_t w = write(r->master, out, n);
                if (w > 0) r->head += (int)w;
            }
            if (r->head < r->tail && r->due[r->head % QUEUE_SIZE] < next) next = r->due[r->head % QUEUE_SIZE];
        }
        const int64_t wait = next - t > 0 ? next - t : 0;
        const struct timespec timeout = {(time_t)(wait / 1000000000), (long)(wait % 1000000000)};
        const int n = epoll_pwait2(ep, ready, s->count, &timeout, NULL);
        if (n <= 0) continue;
        t = now_ns();
        for (int k = 0; k < n; k++) {
            struct radio* r = &radios[s->first + ready[k].data.u32];
            uint8_t in[512];
            const ssize_t got = read(r->master, in, sizeof in);
            for (ssize_t j = 0; j < got; j++) take(r, in[j], t);
        }
    }
    return NULL;
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: radio_peers RADIOS BPS MEMORY.351 [THREADS]\n");
        return 2;
    }
    const int count = atoi(argv[1]);
    const long bps = atol(argv[2]);
    int threads = argc > 4 ? atoi(argv[4]) : 8;
    if (count < 1 || bps <= 0 || threads < 1) return 2;
    if (threads > count) threads = count;
    byte_ns = 10000000000LL / bps;
    uint8_t file[FILE_SIZE];
    FILE* f = fopen(argv[3], "rb");
    if (!f || fread(file, 1, FILE_SIZE, f) != FILE_SIZE) {
        fprintf(stderr, "radio_peers: %s is not a channel data file\n", argv[3]);
        return 2;
    }
    fclose(f);
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);  // a byte time is a millisecond: sleep to the microsecond
    radios = calloc(count, sizeof *radios);
    for (int i = 0; i < count; i++) {
        struct radio* r = &radios[i];
        memcpy(r->image, file + 5, IMAGE_SIZE);
        r->master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (r->master < 0 || grantpt(r->master) != 0 || unlockpt(r->master) != 0) {
            perror("radio_peers: pseudo-terminal");
            return 1;
        }
        const char* name = ptsname(r->master);
        // Holding the far end keeps the master readable between opens.
        r->slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        struct termios t;
        tcgetattr(r->slave, &t);
        cfmakeraw(&t);
        tcsetattr(r->slave, TCSANOW, &t);
        fcntl(r->master, F_SETFL, fcntl(r->master, F_GETFL) | O_NONBLOCK);
        printf("%s\n", name);
    }
    fflush(stdout);
    signal(SIGPIPE, SIG_IGN);
    pthread_t* ids = calloc(threads, sizeof *ids);
    struct share* shares = calloc(threads, sizeof *shares);
    for (int i = 0; i < threads; i++) {
        shares[i].first = count * i / threads;
        shares[i].count = count * (i + 1) / threads - shares[i].first;
        pthread_create(&ids[i], NULL, serve, &shares[i]);
    }
    for (int i = 0; i < threads; i++) pthread_join(ids[i], NULL);
    return 0;
}
