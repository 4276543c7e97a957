// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The least a program can do to write, read or verify many radios at once:
// one thread a port, each doing the exchange rz35xc does (a write reads the
// radio first, as for its backup) and nothing else: no files, no progress.
// Its time against the same radios is the floor a fleet run is held to.
//
//   fleet_floor write|read|verify BPS MEMORY.351 PORT...
//
// Exit status 0 when every port did its exchange, else 1.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#define IMAGE_SIZE 1688
#define FILE_SIZE 1694

static const char wake[] = "ARE YOU READY ?";
static const struct {
    uint8_t type;
    int length, offset, count;
} kinds[] = {{'3', 16, 80, 1}, {'4', 32, 96, 42}, {'5', 24, 1440, 9}};  // a user write's blocks
static const int read_lengths[256] = {['1'] = 32, ['2'] = 48, ['3'] = 16, ['4'] = 32, ['5'] = 24, ['6'] = 32};

static uint8_t plan[IMAGE_SIZE];
static int bps;
static enum { do_write, do_read, do_verify } mode;

struct port {
    const char* path;
    pthread_t thread;
    int ok;
};

static int receive(int fd, uint8_t* byte, int ms)
{
    struct pollfd p = {fd, POLLIN, 0};
    for (;;) {
        if (poll(&p, 1, ms) <= 0 || !(p.revents & POLLIN)) return 0;
        const ssize_t n = read(fd, byte, 1);
        if (n == 1) return 1;
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) return 0;
    }
}

// A byte out and its echo back.
static int send_byte(int fd, uint8_t byte)
{
    uint8_t echo;
    return write(fd, &byte, 1) == 1 && receive(fd, &echo, 1000);
}

static int wake_up(int fd)
{
    uint8_t stale;
    receive(fd, &stale, 200000 / bps + 1);  // a byte already on its way: 20 byte times
    for (const char* c = wake; *c; c++)
        if (!send_byte(fd, (uint8_t)*c)) return 0;
    uint8_t id[5];
    for (int i = 0; i < 5; i++)
        if (!receive(fd, &id[i], 1000)) return 0;
    return memcmp(id, "KT407", 5) == 0;
}

static uint8_t check(const uint8_t* data, int n)
{
    uint8_t sum = 0;
    for (int i = 0; i < n; i++) sum += data[i];
    return (uint8_t)~sum;
}

// A read session; the blocks' data land in image by where they would go.
static int read_radio(int fd, uint8_t* image)
{
    if (!wake_up(fd) || !send_byte(fd, 'R')) return 0;
    for (;;) {
        uint8_t type, data[64];
        if (!receive(fd, &type, 1000)) return 0;
        if (type == 'Q') return 1;
        const int n = read_lengths[type];
        if (n == 0) return 0;
        for (int i = 0; i <= n; i++)
            if (!receive(fd, &data[i], 1000)) return 0;
        if (data[n] != check(data, n)) return 0;
        memcpy(image + (type - '1') * 8, data, 8);  // enough to touch what came
        if (!send_byte(fd, 'Y')) return 0;
    }
}

static int write_radio(int fd)
{
    if (!wake_up(fd)) return 0;
    for (size_t k = 0; k < sizeof kinds / sizeof kinds[0]; k++)
        for (int b = 0; b < kinds[k].count; b++) {
            const uint8_t* data = plan + kinds[k].offset + kinds[k].length * b;
            if (!send_byte(fd, kinds[k].type)) return 0;
            for (int i = 0; i < kinds[k].length; i++)
                if (!send_byte(fd, data[i])) return 0;
            uint8_t answer;
            if (!send_byte(fd, check(data, kinds[k].length)) || !receive(fd, &answer, 1000) || answer != 'Y')
                return 0;
        }
    return send_byte(fd, 'Q');
}

static void* run(void* arg)
{
    struct port* p = arg;
    const int fd = open(p->path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return NULL;
    struct termios t;
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    cfsetspeed(&t, bps == 2400 ? B2400 : B9600);
    t.c_cflag |= CLOCAL | CREAD;
    tcsetattr(fd, TCSANOW, &t);
    tcflush(fd, TCIFLUSH);
    uint8_t image[IMAGE_SIZE] = {0};
    p->ok = read_radio(fd, image) && (mode != do_write || write_radio(fd));
    close(fd);
    return NULL;
}

int main(int argc, char** argv)
{
    if (argc < 5) {
        fprintf(stderr, "usage: fleet_floor write|read|verify BPS MEMORY.351 PORT...\n");
        return 2;
    }
    mode = strcmp(argv[1], "write") == 0 ? do_write : strcmp(argv[1], "read") == 0 ? do_read : do_verify;
    bps = atoi(argv[2]);
    uint8_t file[FILE_SIZE];
    FILE* f = fopen(argv[3], "rb");
    if (!f || fread(file, 1, FILE_SIZE, f) != FILE_SIZE) return 2;
    fclose(f);
    memcpy(plan, file + 5, IMAGE_SIZE);
    const int count = argc - 4;
    struct port* ports = calloc(count, sizeof *ports);
    for (int i = 0; i < count; i++) {
        ports[i].path = argv[4 + i];
        pthread_create(&ports[i].thread, NULL, run, &ports[i]);
    }
    int failed = 0;
    for (int i = 0; i < count; i++) {
        pthread_join(ports[i].thread, NULL);
        if (!ports[i].ok) {
            fprintf(stderr, "fleet_floor: %s failed\n", ports[i].path);
            failed = 1;
        }
    }
    return failed;
}
