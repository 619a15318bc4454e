"""Turn a synthesised sample array into the shipped MP3: sox makes the 16-bit WAV (no dither,
repeatable), lame encodes it at a constant 128 kbit/s with no tag that changes between runs."""
import os
import subprocess
import tempfile

import numpy as np

RATE = 44100


def encode(samples, out_path):
    x = np.asarray(samples, dtype=np.float32)
    channels = 1 if x.ndim == 1 else x.shape[1]
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "in.f32")
        wav = os.path.join(tmp, "in.wav")
        x.astype("<f4").tofile(raw)
        subprocess.run(["sox", "-R", "-D", "-t", "f32", "-r", str(RATE), "-c", str(channels), raw,
                        "-b", "16", wav, "gain", "-n", "-1"], check=True)
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-b", "128", "-q", "2", wav, out_path],
                       check=True)
    return len(x) / RATE
