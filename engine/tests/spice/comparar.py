#!/usr/bin/env python3
"""Runs three units of different chapters in the program (headless, --csv) and the same
circuits in ngspice, and prints the mean output voltage and the mean load current of the
last period of each side by side.

Usage: comparar.py ZARVEL_BINARY [WORK_FOLDER]
Needs ngspice on PATH; writes the netlists it runs and their results into WORK_FOLDER
(default: a new temporary folder), never into the source tree.

The thyristor in both is the engine's element: a 1 V drop in series with 0.1 ohm when on,
10 kohm when off; it turns on when its gate is open and its current would be positive,
and off when its current reaches zero. In ngspice it is a voltage-controlled switch
(RON 0.1, ROFF 10k) and a 1 V source, with a behavioural latch: the switch's control
is (gate or latched) and current > 0, the latch being that control delayed by 1 ns.
"""
import csv
import math
import os
import subprocess
import sys
import tempfile

W = 2 * math.pi * 50
PERIODO = 0.02


def tiristor(nombre, anodo, catodo, compuerta):
    """A thyristor from anodo to catodo whose gate is the expression `compuerta`."""
    n = nombre
    return f"""
* thyristor {n}
V{n}s {anodo} {n}a 0
S{n} {n}a {n}b {n}c 0 LLAVE
V{n}g {n}b {catodo} 1
B{n}c {n}d 0 V = u(u({compuerta} - 0.5) + u(V({n}l) - 0.5) - 0.5) * u(I(V{n}s))
R{n}l {n}d {n}l 1
C{n}l {n}l 0 1n
R{n}c {n}d {n}c 1
C{n}c {n}c 0 1p
"""


CABECERA = """.model LLAVE SW(RON=0.1 ROFF=10k VT=0.5 VH=0.2)
.options method=gear reltol=1e-5 abstol=1e-9 vntol=1e-6 itl4=100
"""


def compuerta_puente(K, alpha):
    """The bridge's gate rule of thyristor K: sin(theta) >= -cos(alpha), cos(theta) >= 0."""
    desfase = 2 * math.pi / 3 + (K - 1) * math.pi / 3
    th = f"({W}*time - {desfase})"
    return f"(u(sin({th}) + {math.cos(math.radians(alpha))}) * u(cos({th})))"


def fuentes(neutro, fases):
    s = ""
    for k, f in enumerate(fases):
        s += f"V{f}f {f} {neutro} SIN(0 311 50 0 0 {-120 * k})\n"
    return s


def red_zarvel11(alpha):
    # Half-wave thyristor rectifier on 10 ohm; the gate opens for 0.0628 rad at alpha.
    a = math.radians(alpha)
    g = f"(u(({W}*time - floor(time/{PERIODO})*{W*PERIODO}) - {a}) * u({a + 0.0628} - ({W}*time - floor(time/{PERIODO})*{W*PERIODO})))"
    return ("* U_ZARVEL11\n" + CABECERA + f"V1 1 0 SIN(0 311 50)\nRL 2 0 10\n" + tiristor("T", 1, 2, g))


def puente(alpha, anodos, catodos, positivo):
    """Six thyristors: K = 1, 3, 5 from anodos[R, S, T] to the positive rail; K = 2, 4, 6
    from ground to catodos[T, R, S]."""
    s = ""
    inferior = {2: 2, 4: 0, 6: 1}
    for K in range(1, 7):
        if K % 2 == 1:
            s += tiristor(f"T{K}", anodos[(K - 1) // 2], positivo, compuerta_puente(K, alpha))
        else:
            s += tiristor(f"T{K}", 0, catodos[inferior[K]], compuerta_puente(K, alpha))
    return s


def red_zarvel35(alpha, l_mh):
    # Sensed bridge: phases 1, 2, 3, neutral 11, 1 mohm to 4, 5, 6 and 8, 9, 10, rail 7;
    # 56 ohm and L to ground.
    s = "* U_ZARVEL35\n" + CABECERA + fuentes(11, [1, 2, 3])
    for f, a, c in zip([1, 2, 3], [4, 5, 6], [8, 9, 10]):
        s += f"Rsa{f} {f} {a} 0.001\nRsc{f} {f} {c} 0.001\n"
    s += f"RL 7 12 56\nLL 12 0 {l_mh * 1e-3}\n"
    return s + puente(alpha, [4, 5, 6], [8, 9, 10], 7)


def red_recti(alpha, l_mh):
    # Phases 7, 8, 9 from neutral 6; L_CONMU with 1 kohm across to 16 (R, then 0.01 ohm
    # to 1), 2 (S), 3 (T); valves through 0.01 ohm sensing resistors; 1 A load current
    # source from the rail 4 to ground.
    s = "* U_4_RECTI\n" + CABECERA + fuentes(6, [7, 8, 9])
    l = l_mh * 1e-3
    s += f"LR 7 16 {l}\nRR 7 16 1000\nRsr 16 1 0.01\nLS 8 2 {l}\nRS 8 2 1000\nLT 9 3 {l}\nRT 9 3 1000\n"
    s += "Rc1 4 10 0.01\nRc3 4 11 0.01\nRc5 4 12 0.01\nRc4 0 13 0.01\nRc6 0 14 0.01\nRc2 0 15 0.01\n"
    s += "IL 4 0 1\n"
    # K: anode, cathode as the unit's CIRT2 lists them.
    pares = {1: (1, 10), 2: (15, 3), 3: (2, 11), 4: (13, 1), 5: (3, 12), 6: (14, 2)}
    for K, (a, c) in pares.items():
        s += tiristor(f"T{K}", a, c, compuerta_puente(K, alpha))
    return s


def correr_ngspice(carpeta, nombre, red, periodos, salidas):
    cir = os.path.join(carpeta, nombre + ".cir")
    dat = os.path.join(carpeta, nombre + ".dat")
    with open(cir, "w") as f:
        f.write(red)
        f.write(f".tran 1u {periodos * PERIODO} 0 1u\n.control\nrun\nwrdata {dat} {' '.join(salidas)}\n.endc\n.end\n")
    # ngspice -b exits 1 after a .control run with no .print line: its data file tells.
    if os.path.exists(dat):
        os.remove(dat)
    subprocess.run(["ngspice", "-b", cir], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not os.path.exists(dat):
        raise RuntimeError(f"ngspice wrote no results for {cir}")
    filas = []
    with open(dat) as f:
        for linea in f:
            campos = linea.split()
            if not campos:
                continue
            # wrdata writes a time column before every vector
            filas.append([float(campos[0])] + [float(campos[2 * k + 1]) for k in range(len(salidas))])
    return filas


def media_ultimo_periodo(filas, col, t_fin):
    t0 = t_fin - PERIODO
    integral = 0.0
    for a, b in zip(filas, filas[1:]):
        if a[0] >= t0 and b[0] <= t_fin + 1e-12:
            integral += (a[col] + b[col]) / 2 * (b[0] - a[0])
    return integral / PERIODO


def correr_programa(binario, carpeta, nombre, unidad, sets, barridos):
    csvf = os.path.join(carpeta, nombre + "_programa.csv")
    cmd = [binario, "--run", unidad, "--headless", "--sweeps", str(barridos), "--csv", csvf]
    for k, v in sets.items():
        cmd += ["--set", f"{k}={v}"]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(csvf) as f:
        filas = list(csv.reader(f))
    return filas[0], filas[1:]


def media_programa(cab, filas, columna):
    i = cab.index(columna)
    pts = [(float(r[0]), float(r[i])) for r in filas if r[i] != "" and 0.0 <= float(r[0]) <= PERIODO + 1e-9]
    integral = sum((a[1] + b[1]) / 2 * (b[0] - a[0]) for a, b in zip(pts, pts[1:]))
    return integral / (pts[-1][0] - pts[0][0])


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    binario = sys.argv[1]
    carpeta = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="zarvel_spice_")
    os.makedirs(carpeta, exist_ok=True)
    casos = [
        # name, unit, panel settings, sweeps, netlist, ngspice vectors, program columns
        ("zarvel11_a60", "U_ZARVEL11", {"ALPHA": 60}, 1, red_zarvel11(60.0),
         ["v(2)", "i(VTs)"], ["uD [V]", None]),
        ("zarvel35_a80_50mH", "U_ZARVEL35", {"ALPHA": 80, "LCARGA": 50}, 8, red_zarvel35(80.0, 50.0),
         ["v(7)", "i(LL)"], ["uD [V]", "iD [A]"]),
        ("recti_a30_10mH", "U_4_RECTI", {"ALPHA": 30, "L_CONMU": 10}, 4, red_recti(30.0, 10.0),
         ["v(4)", "i(LR)"], ["uD [V]", None]),
    ]
    print(f"{'case':22s} {'quantity':10s} {'program':>12s} {'ngspice':>12s} {'difference':>12s}")
    for nombre, unidad, sets, barridos, red, vectores, columnas in casos:
        filas_s = correr_ngspice(carpeta, nombre, red, barridos, vectores)
        cab, filas_p = correr_programa(binario, carpeta, nombre, unidad, sets, barridos)
        t_fin = barridos * PERIODO
        for k, col in enumerate(columnas):
            if col is None:
                continue
            p = media_programa(cab, filas_p, col)
            s = media_ultimo_periodo(filas_s, k + 1, t_fin)
            print(f"{nombre:22s} {col:10s} {p:12.4f} {s:12.4f} {p - s:12.4f}")
    print(f"(netlists and results in {carpeta})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
