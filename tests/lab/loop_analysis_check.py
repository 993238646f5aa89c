#!/usr/bin/python3
"""tarnwick-trace --margins=csv against a second computation of its own.

The runner linearises its own tick by perturbing the 32-bit state and fitting
the changes; this script starts from the same state (the last row of the
runner's CSV, which reads back bit for bit), writes the tick's plant part
again in double from the model's equations (sim/supply_line.h, sim/tank.h,
base/model_constants.h), takes its Jacobian by complex steps (exact to the
last digits, no step to choose), builds the controller from its equations
(sim/controller.h) and finds the margins with numpy on a grid of its own,
refined by bisection; the closed loop's poles are numpy's eigenvalues. Every
figure of the runner's row must agree within the tolerances below.

usage: loop_analysis_check.py TARNWICK_TRACE LESSONS_DIR
"""
import csv
import io
import math
import os
import subprocess
import sys
import tempfile

import numpy as np

T = 0.25           # s a tick
LAG = 1.0          # s each actuator stage
AREA = 10.0        # the tank's area constant
HEAD = 350.0       # the outlet's fixed head
FILTER = 0.5       # s, the derivative's filter


def valve_shape(x):
    return 0.02 * (x * x) - 0.0001 * ((x * x) * x)


def plant_tick(x, u, outlet_cv):
    """One tick of the plant part, in the tick's order: the supply line's
    twenty relaxation passes on the coefficient the last tick left, the tank
    with the outflow at the level before the balance, then the two lag
    stages on this tick's demand and the new coefficient. x = (first stage,
    stem, valve coefficient, pump pressure, level); complex values pass."""
    stage, stem, cv, pressure, level = x
    for _ in range(20):
        flow = cv * np.sqrt(pressure)
        pressure = pressure + (100 + 0.905 * flow - 0.01905 * (flow * flow) - pressure) / 20
    level = level + ((flow - outlet_cv * np.sqrt(level + HEAD)) / AREA) * T
    stage = stage + (u - stage) * T / LAG
    stem = stem + (stage - stem) * T / LAG
    cv = valve_shape(stem) * 0.3
    return np.array([stage, stem, cv, pressure, level])


def linearise(x0, u0, outlet_cv):
    h = 1e-30
    a = np.zeros((5, 5))
    for j in range(5):
        x = np.array(x0, dtype=complex)
        x[j] += 1j * h
        a[:, j] = plant_tick(x, u0, outlet_cv).imag / h
    b = plant_tick(np.array(x0, dtype=complex), u0 + 1j * h, outlet_cv).imag / h
    c = np.array([0, 0, 0, 0, 1.0])
    return a, b, c


def controller(kp, ti, td, w):
    """C(z) with u = -C y: P on the error, the integral sum of error x T / Ti,
    D on the measured value through the filter F' = F + (y - F) T / Tf."""
    q = np.exp(-1j * w * T)
    alpha = T / FILTER
    return kp + (T / ti) / (1 - q) + (td / T) * (1 - q) * alpha / (1 - (1 - alpha) * q)


def loop(a, b, c, kp, ti, td, w):
    w = np.atleast_1d(np.asarray(w, dtype=float))
    z = np.exp(1j * w * T)
    m = z[:, None, None] * np.eye(5)[None] - a[None]
    x = np.linalg.solve(m, np.broadcast_to(b, (len(w), 5))[..., None])[..., 0]
    return controller(kp, ti, td, w) * (x @ c)


def bisect(f, lo, hi):
    flo = f(lo)
    for _ in range(80):
        mid = math.sqrt(lo * hi)
        fm = f(mid)
        if (fm < 0) == (flo < 0):
            lo, flo = mid, fm
        else:
            hi = mid
    return math.sqrt(lo * hi)


def margins(a, b, c, kp, ti, td):
    top = math.pi / T
    w = np.geomspace(1e-6, top, 40001)
    l = loop(a, b, c, kp, ti, td, w)
    one = lambda f: loop(a, b, c, kp, ti, td, f)[0]
    result = {}
    # Gain crossovers, the smallest phase margin.
    pm, pmw = math.inf, None
    mag = np.abs(l) - 1
    for i in np.nonzero(np.sign(mag[:-1]) != np.sign(mag[1:]))[0]:
        f = bisect(lambda x: abs(one(x)) - 1, w[i], w[i + 1])
        margin = math.degrees(np.angle(one(f))) + 180
        margin = margin - 360 if margin > 180 else margin
        if margin < pm:
            pm, pmw = margin, f
    # Phase crossovers: the negative real axis, and the Nyquist frequency.
    factors = []
    im = l.imag
    for i in np.nonzero(np.sign(im[:-2]) != np.sign(im[1:-1]))[0]:
        f = bisect(lambda x: one(x).imag, w[i], w[i + 1])
        if one(f).real < 0:
            factors.append((1 / abs(one(f)), f))
    if l[-1].real < 0:
        factors.append((1 / abs(l[-1].real), top))
    above = [x for x in factors if x[0] > 1]
    below = [x for x in factors if x[0] <= 1]
    # Poles of the closed loop: plant, integral, filter.
    alpha = T / FILTER
    dgain = td / T * alpha
    igain = T / ti
    ky = -kp - igain - dgain
    acl = np.zeros((7, 7))
    acl[:5, :5] = a + np.outer(b, c) * ky
    acl[:5, 5] = b * dgain
    acl[:5, 6] = b
    acl[5, :5] = alpha * c
    acl[5, 5] = 1 - alpha
    acl[6, :5] = -igain * c
    acl[6, 6] = 1
    largest = max(abs(np.linalg.eigvals(acl)))
    stable = largest < 1
    if stable or not below:
        gm, gmw = min(above) if above else (math.inf, None)
    else:
        gm, gmw = max(below)
    # The sensitivity's peak, refined by golden section.
    s = 1 / np.abs(1 + l)
    i = int(np.argmax(s))
    lo, hi = math.log(w[max(i - 1, 0)]), math.log(w[min(i + 1, len(w) - 1)])
    for _ in range(100):
        x1, x2 = hi - 0.618 * (hi - lo), lo + 0.618 * (hi - lo)
        if 1 / abs(1 + one(math.exp(x1))) < 1 / abs(1 + one(math.exp(x2))):
            lo = x1
        else:
            hi = x2
    msw = math.exp((lo + hi) / 2)
    ms = max(1 / abs(1 + one(msw)), s[i])
    if s[i] >= ms:
        msw = w[i]
    result.update(stable=stable, largest_pole=largest, gain_margin=gm, gain_margin_rad_s=gmw,
                  oscillation_period_s=2 * math.pi / gmw if gmw else None, phase_margin_deg=pm,
                  phase_margin_rad_s=pmw, max_sensitivity=ms, max_sensitivity_rad_s=msw)
    return result


def run(trace, cwd, arguments):
    done = subprocess.run([trace] + arguments, cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit(f"tarnwick-trace {' '.join(arguments)}: status {done.returncode}: "
                         f"{done.stderr}")
    return list(csv.DictReader(io.StringIO(done.stdout)))


# (scenario, tick analysed or None for the last, gain, integral time, derivative time)
CASES = [
    ("3-derivative.txt", 1680, 6, 5, 0),     # lesson 3 before DERIVATIVE
    ("3-derivative.txt", None, 6, 5, 2),     # and after it, at 60 %
    ("3-derivative.txt", 200, 6, 5, 0),      # MANUAL, filling, as if AUTO
    ("4-simc.txt", None, 1.3, 12.4, 0),
    ("2-integral.txt", None, 2, 10, 0),      # outlet fully open, at 15 %
    ("1-proportional.txt", None, 6, 10000, 0),  # integral Off: 10000 s
    ("unstable.txt", None, 10, 5, 0),        # gain 10 from the last tick
]

# Relative tolerances (the phase margin's in degrees): the runner's
# Jacobian carries about 1e-5 of its response near the crossovers, the peak
# of the sensitivity is flat, so its frequency is the loosest.
TOLERANCE = dict(gain_margin=2e-4, gain_margin_rad_s=2e-4, oscillation_period_s=2e-4,
                 phase_margin_deg=0.02, phase_margin_rad_s=2e-4, max_sensitivity=2e-4,
                 max_sensitivity_rad_s=5e-3, largest_pole=1e-5)


def main():
    trace, lessons = sys.argv[1], sys.argv[2]
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for name in os.listdir(lessons):
            with open(os.path.join(lessons, name)) as src, open(os.path.join(folder, name), "w") as dst:
                dst.write(src.read())
        with open(os.path.join(folder, "unstable.txt"), "w") as f:
            f.write("ticks 4800\n1 slider 0 300\n1 gain 60\n1 integral 50\n1 auto\n4800 gain 100\n")
        for scenario, at, kp, ti, td in CASES:
            extra = ["--at", str(at)] if at else []
            runner = run(trace, folder, ["--margins=csv"] + extra + [scenario])[0]
            ticks = int(runner["tick"])
            # The state after that tick: its row of the whole run's CSV.
            row = run(trace, folder, [scenario])[ticks - 1]
            assert int(row["tick"]) == ticks
            x0 = [float(row[k]) for k in ("LagStage1", "ValvePosition", "ValveCv", "PumpPressure",
                                         "TankLevel")]
            a, b, c = linearise(x0, float(row["ValveDemand"]), float(row["OutletCv"]))
            own = margins(a, b, c, float(np.float32(kp)), float(np.float32(ti)),
                          float(np.float32(td)))
            label = f"{scenario} at tick {ticks}"
            if own["stable"] != (runner["stable"] == "1"):
                print(f"{label}: stable {runner['stable']}, here {own['stable']}")
                failures += 1
            for key, tolerance in TOLERANCE.items():
                theirs, mine = runner[key], own[key]
                if mine is None:
                    ok = theirs == ""
                elif math.isinf(mine):
                    ok = theirs == "inf"
                elif theirs in ("", "inf"):
                    ok = False
                else:
                    value = float(theirs)
                    error = abs(value - mine) if key in ("phase_margin_deg", "largest_pole") \
                        else abs(value / mine - 1)
                    ok = error <= tolerance
                print(f"{label}: {key} {theirs} here {mine}{'' if ok else '  <-- differs'}")
                failures += 0 if ok else 1
    if failures:
        raise SystemExit(f"{failures} figures differ")


if __name__ == "__main__":
    main()
