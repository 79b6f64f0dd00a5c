% facts for the example
edge(b,c). edge(a,b).
edge(a,b).
color(b,green). color(a,red).
maxTime(10).
reach(b). reach(a).
step(4). step(0). step(2).
