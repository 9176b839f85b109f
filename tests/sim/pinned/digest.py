#!/usr/bin/env python3
"""Reads kelporan-sim's JSON lines on stdin and prints one digest per block of 500 lines:
the frames the block covers and the SHA-256 of its bytes. Two runs that print the same
digests wrote the same bytes; where they differ, the first differing block says where."""

import hashlib
import sys

BLOCK = 500
data = sys.stdin.buffer.read().split(b"\n")
if data and data[-1] == b"":
    data.pop()
for start in range(0, len(data), BLOCK):
    block = data[start:start + BLOCK]
    digest = hashlib.sha256(b"\n".join(block) + b"\n").hexdigest()
    print(f"frames {start}-{start + len(block) - 1} {digest}")
